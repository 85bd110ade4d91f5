// The drawer and the palette open from the store, not from a trigger the components kit knows, so
// on closing the kit would leave focus on a removed element. Without a focused element this web
// engine sends the window's keys nowhere (Ctrl K, "/" and Escape go dead until the next click), so
// focus goes back to the element that had it before opening, or else to the page's main region.
import { createComputed, on } from "solid-js";

export function createFocusReturn(isOpen: () => boolean): (event: Event) => void {
  let opener: HTMLElement | null = null;
  // Read as soon as the dialog is asked to open, before it moves focus into itself.
  createComputed(
    on(isOpen, (open, wasOpen) => {
      if (open && !wasOpen) opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    }),
  );
  return (event: Event) => {
    event.preventDefault();
    const target =
      opener?.isConnected && opener !== document.body ? opener : document.querySelector<HTMLElement>("main");
    target?.focus();
    opener = null;
  };
}
