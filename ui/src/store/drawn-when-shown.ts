// While the page is hidden nobody sees it, and every changed daemon state would only rebuild views
// that nobody looks at. The fields a refresh writes take their new values at once, for every
// reader; only the views' re-runs wait until the page is shown again, before its first frame.
import { batch, createSignal } from "solid-js";
import type { Field } from "./fields";

/** Whether the page can be seen, and a call for each time it comes into sight. */
export interface PageVisibility {
  shown(): boolean;
  onShown(listener: () => void): void;
}

/**
 * Makes fields whose readers re-run at once after a change while the page is shown, and when it is
 * next shown after changes made while hidden. Reads always give the field's current value. Without
 * a visibility the page counts as always shown.
 */
export function drawnWhenShown(visibility?: PageVisibility): <T>(initial: T) => Field<T> {
  const waiting = new Set<() => void>();
  visibility?.onShown(() => {
    if (waiting.size === 0) return;
    const redraws = [...waiting];
    waiting.clear();
    batch(() => redraws.forEach((redraw) => redraw()));
  });
  return <T>(initial: T): Field<T> => {
    let value = initial;
    const [track, redraw] = createSignal(undefined, { equals: false });
    return {
      get: () => {
        track();
        return value;
      },
      set: (next) => {
        if (next === value) return;
        value = next;
        if (visibility === undefined || visibility.shown()) redraw();
        else waiting.add(redraw);
      },
    };
  };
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
