import { lazy, type Component } from "solid-js";

// The parts not drawn at first paint come in chunks of their own, so the first script is smaller;
// they are fetched right after the first paint, and once loaded they render at once.
const part = <T extends Record<string, unknown>>(load: () => Promise<T>, name: keyof T) =>
  lazy(() => load().then((module) => ({ default: module[name] as Component })));

export const FindingsView = part(() => import("../views/findings/FindingsView"), "FindingsView");
export const CollectorsView = part(() => import("../views/collectors/CollectorsView"), "CollectorsView");
export const ReviewView = part(() => import("../views/review/ReviewView"), "ReviewView");
export const AssistantView = part(() => import("../views/assistant/AssistantView"), "AssistantView");
export const SettingsView = part(() => import("./SettingsView"), "SettingsView");
export const FindingDrawer = part(() => import("../views/findings/FindingDrawer"), "FindingDrawer");
export const CommandPalette = part(() => import("../palette/CommandPalette"), "CommandPalette");
// the tooltip kit and its positioning are half of the first script, for one button's tooltip
export const IconButton = lazy(() =>
  import("../widgets/IconButton").then((module) => ({ default: module.IconButton })),
);

const parts = [
  FindingsView,
  CollectorsView,
  ReviewView,
  AssistantView,
  SettingsView,
  FindingDrawer,
  CommandPalette,
  IconButton,
];

// The first paint is shown by the browser process's main thread, which also serves every chunk:
// fetching them any earlier holds that paint up.
const firstPaint = "first-contentful-paint";
const longestWaitMs = 2000;

/**
 * Runs `work` once, soon after the page's first contentful paint; on a hidden page (no frames) or
 * where paints are not observed, on the next turn; after 2 s at the latest.
 */
export function afterFirstPaint(work: () => void): void {
  const observable =
    typeof PerformanceObserver !== "undefined" && PerformanceObserver.supportedEntryTypes?.includes("paint");
  if (document.visibilityState !== "visible" || !observable || performance.getEntriesByName(firstPaint).length) {
    setTimeout(work);
    return;
  }
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    observer.disconnect();
    clearTimeout(fallback);
    setTimeout(work);
  };
  const observer = new PerformanceObserver((list) => {
    if (list.getEntriesByName(firstPaint).length) once();
  });
  const fallback = setTimeout(once, longestWaitMs);
  observer.observe({ type: "paint", buffered: true });
}

/** Loads every lazy part; resolves once all of them render without waiting. */
export function preloadLazyParts(): Promise<unknown> {
  return Promise.all(parts.map((p) => p.preload()));
}
