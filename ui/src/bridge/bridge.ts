// The page's only way to the native side: the framework's bridge object, put on the page before
// its scripts run.
import type { AnswerChoice, FixDecision } from "../derive";
import { brandShared, brandValue } from "./brand";

export interface BridgeEvent {
  event: string;
  payload: unknown;
}

export interface InvokeOptions {
  /** A successful answer comes as its JSON text, not parsed. */
  text?: boolean;
}

export interface FrameworkBridge {
  invoke(command: string, args: object, options?: InvokeOptions): Promise<unknown>;
  listen(event: string, handler: (e: BridgeEvent) => void): Promise<number>;
  unlisten(event: string, id: number): Promise<void>;
}

declare global {
  interface Window {
    __VORNA_BRIDGE__?: FrameworkBridge;
  }
}

export const outsideAppText = "This interface runs inside the VORNA-1 app.";

function findBridge(): FrameworkBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__VORNA_BRIDGE__;
}

export const insideApp: boolean = findBridge() !== undefined;

/** The text a caller shows for a failure: its message when it has one, else the value as text. */
export function failureText(failure: unknown): string {
  if (failure !== null && typeof failure === "object" && "message" in failure) {
    const message = (failure as { message: unknown }).message;
    if (typeof message === "string") return message;
  }
  return String(failure);
}

/** Drops members left undefined, as JSON would. */
function definedMembers(args: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(args).filter(([, value]) => value !== undefined));
}

function invokeNative(command: string, args: Record<string, unknown>, options?: InvokeOptions): Promise<unknown> {
  const bridge = findBridge();
  if (!insideApp || bridge === undefined) return Promise.reject(new Error(outsideAppText));
  // A rejection passes through unchanged: command errors are never rewritten.
  return options ? bridge.invoke(command, definedMembers(args), options) : bridge.invoke(command, definedMembers(args));
}

export async function invokeCommand(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  return brandValue(await invokeNative(command, args));
}

/** The command's answer as the JSON text the native side sent, not yet parsed nor rewritten. */
async function invokeText(command: string, args: Record<string, unknown>): Promise<string> {
  const text = await invokeNative(command, args, { text: true });
  if (typeof text !== "string") throw new Error(`the answer to ${command} came without its text`);
  return text;
}

/** An answer's value from its text, as the bridge reads it: text that is no JSON stays text. */
function answerValue(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}

/**
 * `CommandBridge.state` for one store: an answer with the same text as the last one gives the very
 * value given last time, so an unchanged state costs one comparison of texts: no parse, no
 * rewriting, and nothing re-renders. The store never writes into the values it is given, so the
 * value given last time is still as it came. A call for the text names the text the page holds,
 * so an unchanged state does not even cross the bridge again.
 */
export function createStateReader(
  read: (command: string, args: Record<string, unknown>) => Promise<string> = invokeText,
): () => Promise<unknown> {
  let last: { text: string; branded: unknown } | undefined;
  return async () => {
    const text = await read("daemon_state", {});
    if (last === undefined || last.text !== text) last = { text, branded: brandShared(answerValue(text)) };
    return last.branded;
  };
}

export interface CommandTable {
  state(): Promise<unknown>;
  runCollector(job: string): Promise<unknown>;
  answer(id: string, choice: AnswerChoice): Promise<unknown>;
  ask(question: string): Promise<unknown>;
  scoreCoach(): Promise<unknown>;
  decideFix(id: string, decision: FixDecision, reason?: string): Promise<unknown>;
}

export const CommandBridge: CommandTable = {
  state: () => invokeCommand("daemon_state", {}),
  runCollector: (job) => invokeCommand("run_collector", { job }),
  answer: (id, choice) => invokeCommand("answer_question", { id, choice }),
  ask: (question) => invokeCommand("ask_vorna", { question }),
  scoreCoach: () => invokeCommand("score_coach", {}),
  decideFix: (id, decision, reason) => invokeCommand("decide_fix", { id, decision, reason }),
};

/** Subscribes to `pulse`, then to `daemon-down`; the result ends both subscriptions. */
export async function subscribeDaemonEvents(
  onPulse: (payload: unknown) => void,
  onDown: () => void,
): Promise<() => void> {
  const bridge = findBridge();
  if (!insideApp || bridge === undefined) return () => {};
  // the payload is fresh from the bridge and nobody else holds it: the rewritten value may share it
  const pulseId = await bridge.listen("pulse", (e) => onPulse(brandShared(e.payload)));
  let downId: number;
  try {
    downId = await bridge.listen("daemon-down", () => onDown());
  } catch (failure) {
    void bridge.unlisten("pulse", pulseId).catch(() => {});
    throw failure;
  }
  return () => {
    void bridge.unlisten("pulse", pulseId).catch(() => {});
    void bridge.unlisten("daemon-down", downId).catch(() => {});
  };
}
