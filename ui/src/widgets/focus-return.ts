// The drawer and the palette open from the store, not from a trigger the components kit knows, so
// on closing the kit would leave focus on a removed element. Without a focused element this web
// engine sends the window's keys nowhere (Ctrl K, "/" and Escape go dead until the next click), so
// focus goes back to the element that had it before opening, or else to the page's main region.
// It goes back as soon as the dialog's content is gone (a key pressed while the dialog unmounts
// must land somewhere), and never away from an element that took it meanwhile (the palette opened
// while the drawer was closing).
import { createComputed, on, onCleanup } from "solid-js";

/** No element holds the focus: this engine then sends the window's keys nowhere. */
export function focusIsLost(): boolean {
  return document.activeElement === null || document.activeElement === document.body;
}

export interface FocusReturn {
  /** For the dialog content's `onCloseAutoFocus`. */
  onCloseAutoFocus(event: Event): void;
  /** For a `FocusGuard` inside the dialog content. */
  contentGone(): void;
}

export function createFocusReturn(isOpen: () => boolean): FocusReturn {
  let opener: HTMLElement | null = null;
  // Read as soon as the dialog is asked to open, before it moves focus into itself.
  createComputed(
    on(isOpen, (open, wasOpen) => {
      if (open && !wasOpen) opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    }),
  );
  const giveBack = () => {
    const target =
      opener?.isConnected && opener !== document.body ? opener : document.querySelector<HTMLElement>("main");
    target?.focus();
  };
  return {
    onCloseAutoFocus(event) {
      // The kit marks the event itself when focus sits on a focusable element outside the dialog.
      const focusMovedOn = event.defaultPrevented;
      event.preventDefault();
      if (!focusMovedOn) giveBack();
      opener = null;
    },
    contentGone() {
      if (focusIsLost()) giveBack();
    },
  };
}

/** Drawn inside a dialog's content: once the content is removed, focus is given back before the next event. */
export function FocusGuard(props: { onGone: () => void }) {
  const onGone = props.onGone;
  onCleanup(() => queueMicrotask(onGone));
  return null;
}

/** Where the focus goes when the control that held it left the view: the view's heading (the
 * shell's one first-level heading), else the page's main region. */
export function viewHeading(): HTMLElement | null {
  return document.querySelector<HTMLElement>("h1[tabindex]") ?? document.querySelector<HTMLElement>("main");
}

/** For a `ref`: the element takes the focus once it is drawn if the focus fell to nothing meanwhile,
 * as when it replaced the control that held it. */
export function takeLostFocus(el: HTMLElement): void {
  if (focusIsLost()) return;
  queueMicrotask(() => {
    if (focusIsLost()) el.focus();
  });
}
