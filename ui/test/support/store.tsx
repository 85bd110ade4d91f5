// A store of the test's own, with a bridge that answers nothing unless the test gives one.
import { render } from "@solidjs/testing-library";
import type { JSX } from "solid-js";
import type { CommandTable } from "../../src/bridge";
import { createUiStore, StoreProvider, type StoreDeps, type UiStoreApi } from "../../src/store";

const never = () => new Promise<never>(() => {});

/** A command table whose every command stays unanswered, with the test's own commands in place. */
export function idleBridge(over: Partial<CommandTable> = {}): CommandTable {
  return {
    state: never,
    runCollector: never,
    answer: never,
    ask: never,
    scoreCoach: never,
    decideFix: never,
    ...over,
  };
}

export interface TestStoreDeps extends Omit<Partial<StoreDeps>, "bridge"> {
  bridge?: Partial<CommandTable>;
}

export function testStore(deps: TestStoreDeps = {}): UiStoreApi {
  const { bridge, ...rest } = deps;
  return createUiStore({
    subscribe: async () => () => {},
    storage: () => window.localStorage,
    root: () => document.documentElement,
    ...rest,
    bridge: idleBridge(bridge),
  });
}

export function renderWithStore(ui: () => JSX.Element, api: UiStoreApi) {
  return render(() => <StoreProvider value={api}>{ui()}</StoreProvider>);
}
