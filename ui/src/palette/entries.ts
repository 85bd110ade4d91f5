// What the command palette lists for a query: plain data, derived anew for every query and state.
import {
  findingsOf,
  groupMatchingFindings,
  jobsOf,
  textOf,
  type CollectorJob,
  type DaemonState,
  type FindingGroup,
} from "../derive";
import { VIEWS, type ViewEntry } from "../store/views";

export const findingLimit = 8;
export const collectorLimit = 5;
export const searchAllId = "search-all";

export interface FindingEntry {
  id: string;
  group: FindingGroup;
}

export interface CollectorEntry {
  id: string;
  job: CollectorJob;
}

export interface ViewGoEntry {
  id: string;
  view: ViewEntry;
}

export interface PaletteEntries {
  /** The trimmed query; the search-all entry stands first whenever it is not empty. */
  query: string;
  findings: FindingEntry[];
  collectors: CollectorEntry[];
  views: ViewGoEntry[];
}

function findingEntries(query: string, data: DaemonState | null): FindingEntry[] {
  if (query === "") return [];
  return groupMatchingFindings(findingsOf(data), { query }, findingLimit).map((group, index) => ({
    id: `finding-${index}`,
    group,
  }));
}

/** Label, a space and name must hold the query as one piece: it is not split into words here. */
function collectorEntries(query: string, data: DaemonState | null): CollectorEntry[] {
  if (query === "") return [];
  const needle = query.toLowerCase();
  const entries: CollectorEntry[] = [];
  for (const job of jobsOf(data)) {
    if (entries.length === collectorLimit) break;
    if (`${textOf(job.label)} ${textOf(job.name)}`.toLowerCase().includes(needle))
      entries.push({ id: `job-${textOf(job.name)}`, job });
  }
  return entries;
}

function viewEntries(query: string): ViewGoEntry[] {
  const needle = query.toLowerCase();
  return VIEWS.filter((view) => view.label.toLowerCase().includes(needle)).map((view) => ({
    id: `view-${view.view}`,
    view,
  }));
}

export function paletteEntries(rawQuery: string, data: DaemonState | null): PaletteEntries {
  const query = rawQuery.trim();
  return {
    query,
    findings: findingEntries(query, data),
    collectors: collectorEntries(query, data),
    views: viewEntries(query),
  };
}

/** The identifiers in list order; the first is the one highlighted when the entries change. */
export function entryIds(entries: PaletteEntries): string[] {
  return [
    ...(entries.query === "" ? [] : [searchAllId]),
    ...entries.findings.map((entry) => entry.id),
    ...entries.collectors.map((entry) => entry.id),
    ...entries.views.map((entry) => entry.id),
  ];
}

/** The same identifiers in the same order. */
export function sameIds(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((id, i) => id === b[i]);
}
