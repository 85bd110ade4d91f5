// A store of the test's own, with a bridge that answers nothing unless the test gives one.
import { render } from "@solidjs/testing-library";
import type { JSX } from "solid-js";
import { createUiStore, StoreProvider, type StoreDeps, type UiStoreApi } from "../../src/store";

export function testStore(deps: Partial<StoreDeps> = {}): UiStoreApi {
  return createUiStore({
    bridge: { state: () => new Promise(() => {}) },
    subscribe: async () => () => {},
    storage: () => window.localStorage,
    root: () => document.documentElement,
    ...deps,
  });
}

export function renderWithStore(ui: () => JSX.Element, api: UiStoreApi) {
  return render(() => <StoreProvider value={api}>{ui()}</StoreProvider>);
}
