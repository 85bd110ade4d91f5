// Severity counts that a filtered list came with, so counting it again reads them instead of every
// finding. Kept with the list's length: a list changed since no longer matches them.
import type { SeverityCounts } from "./types";

const known = new WeakMap<readonly unknown[], { length: number; counts: SeverityCounts }>();

export function rememberCounts(list: readonly unknown[], counts: SeverityCounts): void {
  known.set(list, { length: list.length, counts });
}

/** The counts `list` came with, or none. */
export function rememberedCounts(list: readonly unknown[]): SeverityCounts | null {
  const entry = known.get(list);
  return entry !== undefined && entry.length === list.length ? { ...entry.counts } : null;
}
