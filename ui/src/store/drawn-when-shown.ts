// While the page is hidden nobody sees it, and every changed daemon state would only rebuild views
// that nobody looks at. The fields a refresh writes take their new values at once, for every
// reader; only the views' re-runs wait until the page is shown again, before its first frame.
import { batch, createSignal, getListener, untrack } from "solid-js";
import { $RAW, unwrap } from "solid-js/store";
import type { UiStore } from "./types";

/** Whether the page can be seen, and a call for each time it comes into sight. */
export interface PageVisibility {
  shown(): boolean;
  onShown(listener: () => void): void;
}

/** The fields that the refresh bookkeeping writes, many times a minute also while hidden. */
const refreshFields: ReadonlySet<PropertyKey> = new Set<keyof UiStore>(["data", "reads", "loading", "error", "daemon"]);

/**
 * `store` as the views read it: a view that reads one of the refresh fields re-runs at once after
 * a change while the page is shown, and when it is next shown after changes made while hidden.
 * Reads always give the field's current value.
 */
export function drawnWhenShown(store: UiStore, visibility: PageVisibility): UiStore {
  const raw = (store as unknown as { [$RAW]: UiStore })[$RAW];
  const redraws = new Map<PropertyKey, { read: () => void; redraw: () => void }>();
  for (const field of refreshFields) {
    const [read, write] = createSignal(undefined, { equals: false });
    redraws.set(field, { read, redraw: () => write() });
  }
  const waiting = new Set<PropertyKey>();
  visibility.onShown(() => {
    if (waiting.size === 0) return;
    const fields = [...waiting];
    waiting.clear();
    batch(() => fields.forEach((field) => redraws.get(field)?.redraw()));
  });
  return new Proxy(store, {
    get(target, key) {
      const redraw = redraws.get(key);
      if (redraw === undefined || getListener() === null) return Reflect.get(target, key);
      redraw.read();
      return untrack(() => Reflect.get(target, key));
    },
    set(target, key, value) {
      const redraw = redraws.get(key);
      const before = (raw as unknown as Record<PropertyKey, unknown>)[key];
      Reflect.set(target, key, value);
      if (redraw === undefined || before === unwrap(value)) return true;
      if (visibility.shown()) redraw.redraw();
      else waiting.add(key);
      return true;
    },
  });
}

/** The document's own visibility. */
export function documentVisibility(doc: Document): PageVisibility {
  return {
    shown: () => doc.visibilityState !== "hidden",
    onShown: (listener) =>
      doc.addEventListener("visibilitychange", () => {
        if (doc.visibilityState !== "hidden") listener();
      }),
  };
}
