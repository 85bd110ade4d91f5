export { brandText, brandValue } from "./brand";
export { insideApp, invokeCommand, CommandBridge, subscribeDaemonEvents, failureText, outsideAppText } from "./bridge";
export type { CommandTable, FrameworkBridge, BridgeEvent } from "./bridge";
