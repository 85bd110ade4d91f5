import { createEffect, ErrorBoundary, on, type JSX } from "solid-js";
import { useStore } from "../store";

export const notDrawnText = "This view could not be drawn from the state VORNA-1 sent.";

/**
 * A part of the page that fails while drawing shows its fallback instead; the store and the rest of
 * the page go on, the fault is never the daemon's failure, and the next reading of the state tries
 * the part again.
 */
export function DrawGuard(props: { children: JSX.Element; fallback?: JSX.Element }) {
  const { store } = useStore();
  return (
    <ErrorBoundary
      fallback={(_fault, reset) => {
        createEffect(on(() => store.reads, reset, { defer: true }));
        return props.fallback;
      }}
    >
      {props.children}
    </ErrorBoundary>
  );
}
