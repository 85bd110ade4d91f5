// The page's store, bound to the framework's bridge, the web view's local storage and the document.
import { CommandBridge, createStateReader, subscribeDaemonEvents } from "../bridge";
import { createUiStore, type UiStoreApi } from "./create-store";
import { documentVisibility } from "./drawn-when-shown";

function localStorageOrNone(): Storage | undefined {
  return typeof window === "undefined" ? undefined : window.localStorage;
}

/** The store of the running page; `main.tsx` makes the one instance and provides it. */
export function createPageStore(): UiStoreApi {
  return createUiStore({
    // the state reader gives an unchanged state as the same value, so it re-renders nothing
    bridge: { ...CommandBridge, state: createStateReader() },
    subscribe: subscribeDaemonEvents,
    storage: localStorageOrNone,
    root: () => document.documentElement,
    visibility: documentVisibility(document),
  });
}

export { StoreProvider, useStore } from "./context";
export { VIEWS, viewLabel } from "./views";
export type { ViewEntry, ViewKey } from "./views";
export type { ConnectionState, NavigateOptions, Theme, Toast, ToastTone, UiStore } from "./types";
export { createUiStore } from "./create-store";
export type { StoreDeps, UiStoreApi } from "./create-store";
export type { PageVisibility } from "./drawn-when-shown";
