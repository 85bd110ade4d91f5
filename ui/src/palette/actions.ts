// What picking a palette entry does. Every action closes the palette; a collector run closes it first.
import { failureText } from "../bridge";
import { textOf, type CollectorJob, type FindingGroup } from "../derive";
import type { UiStoreApi, ViewKey } from "../store";

export interface PaletteActionDeps {
  api: Pick<UiStoreApi, "store" | "bridge" | "navigate" | "showToast">;
  /** Sets the store's `palette` to false and empties the query. */
  close: () => void;
}

export function showAllMatching(deps: PaletteActionDeps, query: string): void {
  deps.api.navigate("findings", { query, severity: null });
  deps.close();
}

/** A group of several findings filters by its title; a single finding opens in the drawer. */
export function openFindingGroup(deps: PaletteActionDeps, group: FindingGroup): void {
  if (group.count > 1) {
    deps.api.navigate("findings", { query: textOf(group.title), severity: null });
  } else {
    deps.api.navigate("findings", { query: "", severity: null });
    deps.api.store.selected = group;
  }
  deps.close();
}

export async function runCollectorFromPalette(deps: PaletteActionDeps, job: CollectorJob): Promise<void> {
  deps.close();
  try {
    await deps.api.bridge.runCollector(job.name);
    deps.api.showToast(`${textOf(job.label)} queued`, "ok");
  } catch (failure) {
    deps.api.showToast(failureText(failure), "bad");
  }
}

export function goToView(deps: PaletteActionDeps, view: ViewKey): void {
  deps.api.navigate(view);
  deps.close();
}
