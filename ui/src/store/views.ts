import type { Component } from "solid-js";
import type { LucideProps } from "lucide-solid";
import LayoutGrid from "lucide-solid/icons/layout-grid";
import TriangleAlert from "lucide-solid/icons/triangle-exclamation-point";
import Activity from "lucide-solid/icons/activity";
import CircleCheck from "lucide-solid/icons/circle-check";
import MessageSquare from "lucide-solid/icons/message-square";
import Settings from "lucide-solid/icons/settings";

export type ViewKey = "overview" | "findings" | "collectors" | "review" | "assistant" | "settings";

export interface ViewEntry {
  view: ViewKey;
  label: string;
  icon: Component<LucideProps>;
}

/** The views in the order of the sidebar and of the palette's "Go to" group. */
export const VIEWS: readonly ViewEntry[] = [
  { view: "overview", label: "Overview", icon: LayoutGrid },
  { view: "findings", label: "Findings", icon: TriangleAlert },
  { view: "collectors", label: "Collectors", icon: Activity },
  { view: "review", label: "Review", icon: CircleCheck },
  { view: "assistant", label: "Assistant", icon: MessageSquare },
  { view: "settings", label: "Settings", icon: Settings },
];

export function viewLabel(view: ViewKey): string {
  return VIEWS.find((entry) => entry.view === view)?.label ?? "";
}
