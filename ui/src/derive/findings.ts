import {
  countsOf,
  filterKey,
  findingsAt,
  groupsOf,
  haystackOf,
  indexOf,
  matchesOf,
  type FilterKey,
} from "./finding-index";
import { warmUpFilters } from "./filter-warm-up";
import { rememberCounts } from "./shown-counts";
import type { Finding, FindingFilters, FindingGroup } from "./types";
import { listOf, objectOf, recordsOf, textOf } from "./values";

/** The query's words, lower-cased; none for an empty or blank query. */
function queryWords(query: string | null | undefined): string[] {
  return textOf(query)
    .toLowerCase()
    .split(/\s+/u)
    .filter((word) => word !== "");
}

/** Every word of the query occurs somewhere in the finding's searchable text. */
export function findingMatches(entry: Finding, query: string | null | undefined): boolean {
  const words = queryWords(query);
  if (words.length === 0) return true;
  const haystack = haystackOf(objectOf<Finding>(entry) as Finding);
  return words.every((word) => haystack.includes(word));
}

function filterText(filter: string | null | undefined): string {
  return filter === null || filter === undefined ? "" : filter;
}

function keyOf(filters: FindingFilters): FilterKey {
  return filterKey(
    filterText(filters.severity),
    filterText(filters.host),
    filterText(filters.job),
    queryWords(textOf(filters.query).trim()),
  );
}

/** The findings that pass all four filters, gravest first, the daemon's order among equals. */
export function filterFindings(
  findings: readonly Finding[] | null | undefined,
  filters: FindingFilters = {},
): Finding[] {
  const index = indexOf(findings);
  if (index === null) return [];
  warmUpFilters();
  const matches = matchesOf(index, keyOf(filters));
  const shown = findingsAt(index, matches);
  rememberCounts(shown, countsOf(index, matches));
  return shown;
}

/** What `groupFindings(filterFindings(findings, filters), limit)` gives, without making the list of
 * all that pass: the groups are counted over the filter's positions. */
export function groupMatchingFindings(
  findings: readonly Finding[] | null | undefined,
  filters: FindingFilters,
  limit: number,
): FindingGroup[] {
  const index = indexOf(findings);
  if (index === null) return [];
  warmUpFilters();
  const room = Math.trunc(Math.max(0, limit)) || 0;
  return groupsOf(index, matchesOf(index, keyOf(filters)), room).map(({ at, count }) => ({
    ...index.findings[at]!,
    count,
  }));
}

/** Findings with the same collector and title form one group, in the order of their first findings. */
export function groupFindings(findings: readonly Finding[] | null | undefined, limit: number): FindingGroup[] {
  // the number of groups that slicing all of them to `limit` would keep
  const room = Math.trunc(Math.max(0, limit)) || 0;
  const groups: FindingGroup[] = [];
  // only kept groups are looked up: by collector, then by title
  const byJob = new Map<string, Map<string, FindingGroup>>();
  for (const entry of listOf(findings)) {
    const finding = objectOf<Finding>(entry) as Finding;
    const job = textOf(finding.job);
    // the key is collector, "|" and title as one text: with "|" inside a collector two pairs can share it
    if (job.includes("|")) return groupByJoinedKey(findings, limit);
    const title = textOf(finding.title);
    let titles = byJob.get(job);
    const group = titles?.get(title);
    if (group) group.count += 1;
    else if (groups.length < room) {
      const started = { ...finding, count: 1 };
      groups.push(started);
      if (titles === undefined) byJob.set(job, (titles = new Map()));
      titles.set(title, started);
    }
  }
  return groups;
}

function groupByJoinedKey(findings: readonly Finding[] | null | undefined, limit: number): FindingGroup[] {
  const groups = new Map<string, FindingGroup>();
  for (const finding of recordsOf<Finding>(findings)) {
    const key = `${textOf(finding.job)}|${textOf(finding.title)}`;
    const group = groups.get(key);
    if (group) group.count += 1;
    else groups.set(key, { ...finding, count: 1 });
  }
  return [...groups.values()].slice(0, Math.max(0, limit));
}
