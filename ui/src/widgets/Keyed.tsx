// Lists drawn by what identifies their items, not by the item objects: every new daemon state
// brings fresh objects, and an element drawn per object would be made anew on each refresh,
// taking the keyboard focus, an open list or a highlight with it. Here an item's element lives
// while an item with its key is listed, and its content follows the item of the moment.
import { createComputed, createMemo, For, on, onCleanup, type Accessor, type JSX } from "solid-js";
import { focusIsLost } from "./focus-return";

export interface KeyedProps<T> {
  each: readonly T[];
  /** What identifies an item among the others. */
  by: (item: T) => string;
  children: (item: Accessor<T>, index: Accessor<number>) => JSX.Element;
  /** Where the focus goes when the element that held it went with its item. */
  focusFallback?: () => HTMLElement | null | undefined;
}

/** The items under unique keys, in order; a repeated key is told apart by its place among its equals. */
export function keyedItems<T>(items: readonly T[], by: (item: T) => string): Map<string, T> {
  const keyed = new Map<string, T>();
  for (const item of items) {
    const key = by(item);
    let unique = key;
    for (let n = 1; keyed.has(unique); n++) unique = `${key}\u0000${n}`;
    keyed.set(unique, item);
  }
  return keyed;
}

export function Keyed<T>(props: KeyedProps<T>) {
  const keyed = createMemo(() => keyedItems(props.each, props.by));
  const keys = createMemo(() => [...keyed().keys()]);
  // A row moved to another place is taken out of the document and put back, which drops the
  // focus; so does a row that went. Noted before the rows change, mended once they have.
  createComputed(on(keys, () => keepFocus(props.focusFallback), { defer: true }));
  // the whole list going (its last item gone, an empty text in its place) is the same
  onCleanup(() => keepFocus(props.focusFallback));
  return (
    <For each={keys()}>
      {(key, index) => {
        let last = keyed().get(key) as T;
        const item = createMemo(() => (last = keyed().get(key) ?? last));
        // eslint-disable-next-line solid/reactivity -- the children read the accessors, as <Index> gives them
        return props.children(item, index);
      }}
    </For>
  );
}

function keepFocus(fallback: (() => HTMLElement | null | undefined) | undefined): void {
  const holder = document.activeElement;
  if (!(holder instanceof HTMLElement) || holder === document.body) return;
  queueMicrotask(() => {
    if (!focusIsLost()) return;
    if (holder.isConnected) holder.focus({ preventScroll: true });
    // gone, or still there but no longer focusable (a button that became disabled)
    if (document.activeElement !== holder) fallback?.()?.focus({ preventScroll: true });
  });
}
