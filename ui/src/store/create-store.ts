import { batch } from "solid-js";
import { $RAW, createMutable } from "solid-js/store";
import type { DaemonState } from "../derive";
import { failureText, type CommandTable } from "../bridge";
import { drawnWhenShown, type PageVisibility } from "./drawn-when-shown";
import { applyThemeTo, readStoredTheme, writeStoredTheme } from "./theme";
import type { NavigateOptions, Theme, Toast, ToastTone, UiStore } from "./types";
import type { ViewKey } from "./views";

export const pulseSpacingMs = 4_000;
export const stalenessPeriodMs = 10_000;
export const stalenessLimitMs = 60_000;
export const toastLifetimeMs = 6_000;
export const toastsOnScreen = 3;

export interface StoreDeps {
  bridge: CommandTable;
  subscribe: (onPulse: (payload: unknown) => void, onDown: () => void) => Promise<() => void>;
  storage: () => Storage | null | undefined;
  root: () => HTMLElement;
  /** The page's visibility; without it the page counts as always shown. */
  visibility?: PageVisibility;
}

export interface UiStoreApi {
  store: UiStore;
  /** The command table the views act through. */
  bridge: CommandTable;
  refresh(): Promise<void>;
  scheduleRefresh(): void;
  startStore(): Promise<void>;
  readTheme(): Theme;
  setTheme(theme: Theme): void;
  applyTheme(): void;
  showToast(text: string, tone?: ToastTone): void;
  navigate(view: ViewKey, options?: NavigateOptions): void;
}

/**
 * A state fresh from the bridge holds no store proxies, so the store's deep unwrapping of every
 * value it is given has nothing to do there; marking the state as its own plain value (a hidden
 * member that JSON, keys and comparisons never see) spares that walk over every finding.
 */
function markedPlain(state: DaemonState): DaemonState {
  if (!Object.prototype.hasOwnProperty.call(state, $RAW)) Object.defineProperty(state, $RAW, { value: state });
  return state;
}

/** A daemon state that is not a JSON object is read as one without members. */
function stateOf(value: unknown): DaemonState {
  return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as DaemonState) : {};
}

export function createUiStore(deps: StoreDeps): UiStoreApi {
  const readTheme = (): Theme => readStoredTheme(deps.storage);

  const mutable = createMutable<UiStore>({
    data: null,
    reads: 0,
    loading: false,
    error: "",
    daemon: "connecting",
    view: "overview",
    query: "",
    severity: null,
    host: "",
    job: "",
    selected: null,
    palette: false,
    theme: readTheme(),
    toasts: [],
  });
  // while hidden, a refresh's changes wait for the page to be shown before views re-run on them
  const store = deps.visibility ? drawnWhenShown(mutable, deps.visibility) : mutable;

  // Refresh bookkeeping: plain values, not part of the reactive state.
  let refreshInFlight = false;
  let lastRefreshStart = 0;
  let pendingRefresh: ReturnType<typeof setTimeout> | undefined;
  let nextToastId = 1;

  async function refresh(): Promise<void> {
    if (refreshInFlight) return;
    refreshInFlight = true;
    store.loading = true;
    lastRefreshStart = Date.now();
    try {
      let state: DaemonState;
      try {
        state = stateOf(await deps.bridge.state());
      } catch (failure) {
        batch(() => {
          store.error = failureText(failure);
          store.daemon = "down";
        });
        return;
      }
      // Only the command's failure is the daemon's: what the views do with the state is theirs, and
      // a fault while drawing is caught where the view is mounted.
      batch(() => {
        store.data = markedPlain(state);
        store.reads += 1;
        store.error = "";
        store.daemon = "live";
      });
    } finally {
      refreshInFlight = false;
      store.loading = false;
    }
  }

  function scheduleRefresh(): void {
    const delay = Math.max(0, pulseSpacingMs - (Date.now() - lastRefreshStart));
    if (pendingRefresh !== undefined) clearTimeout(pendingRefresh);
    pendingRefresh = setTimeout(() => {
      pendingRefresh = undefined;
      void refresh();
    }, delay);
  }

  function checkStaleness(): void {
    if (Date.now() - lastRefreshStart > stalenessLimitMs) void refresh();
  }

  async function startStore(): Promise<void> {
    applyTheme();
    await refresh();
    try {
      await deps.subscribe(
        () => scheduleRefresh(),
        () => {
          store.daemon = "down";
        },
      );
    } catch {
      // Without the events the page keeps what the first refresh gave until the user refreshes.
      return;
    }
    setInterval(checkStaleness, stalenessPeriodMs);
  }

  function applyTheme(): void {
    applyThemeTo(deps.root(), store.theme);
  }

  function setTheme(theme: Theme): void {
    store.theme = theme;
    writeStoredTheme(deps.storage, theme);
    applyTheme();
  }

  function showToast(text: string, tone: ToastTone = "info"): void {
    const toast: Toast = { id: nextToastId++, text, tone };
    store.toasts = [...store.toasts.slice(-(toastsOnScreen - 1)), toast];
    setTimeout(() => {
      store.toasts = store.toasts.filter((shown) => shown.id !== toast.id);
    }, toastLifetimeMs);
  }

  function navigate(view: ViewKey, options: NavigateOptions = {}): void {
    batch(() => {
      store.view = view;
      if ("severity" in options) store.severity = options.severity ?? null;
      if ("query" in options) store.query = options.query ?? "";
      if ("host" in options) store.host = options.host ?? "";
      if ("job" in options) store.job = options.job ?? "";
      store.selected = null;
    });
  }

  return {
    store,
    bridge: deps.bridge,
    refresh,
    scheduleRefresh,
    startStore,
    readTheme,
    setTheme,
    applyTheme,
    showToast,
    navigate,
  };
}
