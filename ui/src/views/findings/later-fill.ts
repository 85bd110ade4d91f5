// Rows out of sight are drawn a frame late: the frame that answers a switch or a keystroke then
// waits only for the rows that can be seen, and the rest follow before anyone scrolls to them.
import { batch, onCleanup } from "solid-js";

/** Gives `later(fill)`, which runs `fill` as the frame after the next begins; all waiting fills run
 * together. */
export function createLaterFill(): (fill: () => void) => void {
  let waiting: (() => void)[] = [];
  let frame = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const run = () => {
    const fills = waiting;
    waiting = [];
    frame = 0;
    timer = undefined;
    batch(() => fills.forEach((fill) => fill()));
  };
  onCleanup(() => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    waiting = [];
  });
  return (fill) => {
    waiting.push(fill);
    if (frame !== 0 || timer !== undefined) return;
    // a hidden window paints no frames: there the fill only waits for the current task to end
    if (document.hidden) timer = setTimeout(run);
    else frame = requestAnimationFrame(() => (frame = requestAnimationFrame(run)));
  };
}
