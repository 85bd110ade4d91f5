// The page's only way to the native side: the framework's bridge object, put on the page before
// its scripts run.
import type { AnswerChoice, FixDecision } from "../derive";
import { brandShared, brandValue } from "./brand";
import { sameJson } from "./same-json";

export interface BridgeEvent {
  event: string;
  payload: unknown;
}

export interface FrameworkBridge {
  invoke(command: string, args: object): Promise<unknown>;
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

/** The command's value as the native side answered it, not yet rewritten. */
async function invokeUnbranded(command: string, args: Record<string, unknown>): Promise<unknown> {
  const bridge = findBridge();
  if (!insideApp || bridge === undefined) throw new Error(outsideAppText);
  // A rejection passes through unchanged: command errors are never rewritten.
  return bridge.invoke(command, definedMembers(args));
}

export async function invokeCommand(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  return brandValue(await invokeUnbranded(command, args));
}

/**
 * `CommandBridge.state` for one store: a state equal to the last one answered gives the very value
 * given last time, so an unchanged state costs one comparison and re-renders nothing. The store
 * never writes into the values it is given, so the value given last time is still as it came.
 */
export function createStateReader(
  invoke: (command: string, args: Record<string, unknown>) => Promise<unknown> = invokeUnbranded,
): () => Promise<unknown> {
  let last: { raw: unknown; branded: unknown } | undefined;
  return async () => {
    const raw = await invoke("daemon_state", {});
    // the rewritten value shares what did not change with the value read, so keeping both is cheap
    if (last === undefined || !sameJson(last.raw, raw)) last = { raw, branded: brandShared(raw) };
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
  const pulseId = await bridge.listen("pulse", (e) => onPulse(brandValue(e.payload)));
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
