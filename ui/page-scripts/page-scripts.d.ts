// What the page scripts find around them: the engine's transport, the channel library they run
// beside, and the names the native side writes in.

interface Signal<Handler> {
  connect(handler: Handler): void;
}

/** The bridge's native object on the channel. */
interface NativeBridge {
  answered: Signal<(call: number, ok: boolean, text: string, mark: number) => void>;
  answerWaiting: Signal<(call: number, ok: boolean, token: string, mark: number) => void>;
  answerSame: Signal<(call: number) => void>;
  eventSent: Signal<(event: string, payload: string) => void>;
  invoke(call: number, command: string, args: string): void;
  invokeKnowing(call: number, command: string, args: string, known: number): void;
  eventsRead(count: number): void;
  eventsReady(): void;
}

declare const qt: { webChannelTransport?: unknown };

declare class QWebChannel {
  constructor(transport: unknown, ready: (channel: { objects: Record<string, NativeBridge> }) => void);
}

declare const VORNA_BRIDGE_NAMES: BridgeNames;

interface BridgeNames {
  /** the native object's name on the channel */
  object: string;
  listen: string;
  unlisten: string;
}

interface BridgeEvent {
  event: string;
  id: number;
  payload: unknown;
}

interface HeldText {
  mark: number;
  text: string;
}

interface PendingCall {
  resolve: (value: unknown) => void;
  reject: (reason: unknown) => void;
  asText: boolean;
  command: string;
  held: HeldText | undefined;
}

interface Window {
  __VORNA_BRIDGE__?: unknown;
}
