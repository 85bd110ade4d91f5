// The page's one store, bound to the framework's bridge, the web view's local storage and the document.
import { CommandBridge, subscribeDaemonEvents } from "../bridge";
import { createUiStore } from "./create-store";

function localStorageOrNone(): Storage | undefined {
  return typeof window === "undefined" ? undefined : window.localStorage;
}

const app = createUiStore({
  bridge: CommandBridge,
  subscribe: subscribeDaemonEvents,
  storage: localStorageOrNone,
  root: () => document.documentElement,
});

export const store = app.store;
export const { refresh, scheduleRefresh, startStore, readTheme, setTheme, applyTheme, showToast, navigate } = app;

export { VIEWS, viewLabel } from "./views";
export type { ViewEntry, ViewKey } from "./views";
export type { ConnectionState, NavigateOptions, Theme, Toast, ToastTone, UiStore } from "./types";
export { createUiStore } from "./create-store";
export type { StoreDeps, UiStoreApi } from "./create-store";
