import { lazy, type Component } from "solid-js";

// The parts not drawn at first paint come in chunks of their own, so the first script is smaller;
// they are fetched right after the first frame, and once loaded they render at once.
const part = <T extends Record<string, unknown>>(load: () => Promise<T>, name: keyof T) =>
  lazy(() => load().then((module) => ({ default: module[name] as Component })));

export const FindingsView = part(() => import("../views/findings/FindingsView"), "FindingsView");
export const CollectorsView = part(() => import("../views/collectors/CollectorsView"), "CollectorsView");
export const ReviewView = part(() => import("../views/review/ReviewView"), "ReviewView");
export const AssistantView = part(() => import("../views/assistant/AssistantView"), "AssistantView");
export const SettingsView = part(() => import("./SettingsView"), "SettingsView");
export const FindingDrawer = part(() => import("../views/findings/FindingDrawer"), "FindingDrawer");
export const CommandPalette = part(() => import("../palette/CommandPalette"), "CommandPalette");

const parts = [FindingsView, CollectorsView, ReviewView, AssistantView, SettingsView, FindingDrawer, CommandPalette];

/** Loads every lazy part; resolves once all of them render without waiting. */
export function preloadLazyParts(): Promise<unknown> {
  return Promise.all(parts.map((p) => p.preload()));
}
