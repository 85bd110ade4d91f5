// A list whose rows are all drawn anew keeps a keyboard user's place by position.
import { focusIsLost } from "../../widgets/focus-return";

/**
 * Called before the rows of `list` change: when one of them holds the focus and loses it with the
 * change, the row drawn at its place takes it, else the last row, else `fallback()`.
 */
export function keepFocusInPlace(list: HTMLElement | undefined, fallback: () => HTMLElement | null | undefined): void {
  const holder = document.activeElement;
  if (!list || !(holder instanceof HTMLElement) || holder.parentElement !== list) return;
  const place = [...list.children].indexOf(holder);
  queueMicrotask(() => {
    if (!focusIsLost()) return;
    const rows = list.isConnected ? list.children : [];
    const row = rows[Math.min(place, rows.length - 1)];
    (row instanceof HTMLElement ? row : fallback())?.focus({ preventScroll: true });
  });
}
