import { batch } from "solid-js";
import type { DaemonState } from "../derive";
import { failureText, type CommandTable } from "../bridge";
import { drawnWhenShown, type PageVisibility } from "./drawn-when-shown";
import { objectOfFields, signalField } from "./fields";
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

/** A daemon state that is not a JSON object is read as one without members. */
function stateOf(value: unknown): DaemonState {
  return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as DaemonState) : {};
}

export function createUiStore(deps: StoreDeps): UiStoreApi {
  const readTheme = (): Theme => readStoredTheme(deps.storage);

  // while hidden, a refresh's changes wait for the page to be shown before views re-run on them
  const refreshField = drawnWhenShown(deps.visibility);
  const store = objectOfFields<UiStore>({
    data: refreshField<DaemonState | null>(null),
    reads: refreshField(0),
    loading: refreshField(false),
    error: refreshField(""),
    daemon: refreshField<UiStore["daemon"]>("connecting"),
    view: signalField<UiStore["view"]>("overview"),
    query: signalField(""),
    severity: signalField<string | null>(null),
    host: signalField(""),
    job: signalField(""),
    selected: signalField<UiStore["selected"]>(null),
    palette: signalField(false),
    theme: signalField(readTheme()),
    toasts: signalField<Toast[]>([]),
  });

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
        store.data = state;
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
