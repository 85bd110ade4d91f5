import { severityRank } from "./severity";
import type { Finding, FindingFilters, FindingGroup } from "./types";
import { objectOf, recordsOf, textOf } from "./values";

/** Every word of the query occurs somewhere in the finding's searchable text. */
export function findingMatches(entry: Finding, query: string | null | undefined): boolean {
  const finding = objectOf<Finding>(entry);
  const words = textOf(query)
    .toLowerCase()
    .split(/\s+/u)
    .filter((word) => word !== "");
  if (words.length === 0) return true;
  const haystack = [finding.title, finding.detail, finding.where, finding.category, finding.job, finding.host]
    .map(textOf)
    .join(" ")
    .toLowerCase();
  return words.every((word) => haystack.includes(word));
}

function passes(filter: string | null | undefined, value: unknown): boolean {
  return filter === null || filter === undefined || filter === "" || filter === value;
}

/** The findings that pass all four filters, gravest first, the daemon's order among equals. */
export function filterFindings(
  findings: readonly Finding[] | null | undefined,
  filters: FindingFilters = {},
): Finding[] {
  const query = textOf(filters.query).trim();
  return recordsOf<Finding>(findings)
    .filter(
      (finding) =>
        passes(filters.severity, finding.severity) &&
        passes(filters.host, finding.host) &&
        passes(filters.job, finding.job) &&
        findingMatches(finding, query),
    )
    .map((finding, index) => ({ finding, index, rank: severityRank(finding.severity) }))
    .sort((a, b) => a.rank - b.rank || a.index - b.index)
    .map((entry) => entry.finding);
}

/** Findings with the same collector and title form one group, in the order of their first findings. */
export function groupFindings(findings: readonly Finding[] | null | undefined, limit: number): FindingGroup[] {
  const groups = new Map<string, FindingGroup>();
  for (const finding of recordsOf<Finding>(findings)) {
    const key = `${textOf(finding.job)}|${textOf(finding.title)}`;
    const group = groups.get(key);
    if (group) group.count += 1;
    else groups.set(key, { ...finding, count: 1 });
  }
  return [...groups.values()].slice(0, Math.max(0, limit));
}
