export { brandText, brandValue } from "./brand";
export {
  insideApp,
  invokeCommand,
  createStateReader,
  CommandBridge,
  subscribeDaemonEvents,
  failureText,
  outsideAppText,
} from "./bridge";
export type { CommandTable, FrameworkBridge, BridgeEvent, InvokeOptions } from "./bridge";
