import type { DaemonState, Finding, FindingGroup } from "../derive";
import type { ViewKey } from "./views";

export type ConnectionState = "connecting" | "live" | "down";
export type Theme = "auto" | "light" | "dark";
export type ToastTone = "ok" | "bad" | "info";

export interface Toast {
  id: number;
  text: string;
  tone: ToastTone;
}

export interface UiStore {
  data: DaemonState | null;
  /** Successful reads of the state so far. An unchanged state keeps `data` as it was, yet what is
   * computed when the state is read (ages, the highlight) follows each read through this count. */
  reads: number;
  loading: boolean;
  error: string;
  daemon: ConnectionState;
  view: ViewKey;
  query: string;
  severity: string | null;
  host: string;
  job: string;
  selected: Finding | FindingGroup | null;
  palette: boolean;
  theme: Theme;
  toasts: Toast[];
}

/** Filters that `navigate` may set; a key that is present sets its filter, even to nothing. */
export interface NavigateOptions {
  severity?: string | null;
  query?: string | null;
  host?: string | null;
  job?: string | null;
}
