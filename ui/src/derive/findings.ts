import { severityRank } from "./severity";
import type { Finding, FindingFilters, FindingGroup } from "./types";
import { objectOf, recordsOf, textOf } from "./values";

/** The query's words, lower-cased; none for an empty or blank query. */
function queryWords(query: string | null | undefined): string[] {
  return textOf(query)
    .toLowerCase()
    .split(/\s+/u)
    .filter((word) => word !== "");
}

/** The finding's searchable text, lower-cased. */
function haystackOf(finding: Finding): string {
  return [finding.title, finding.detail, finding.where, finding.category, finding.job, finding.host]
    .map(textOf)
    .join(" ")
    .toLowerCase();
}

/** Every word of the query occurs somewhere in the finding's searchable text. */
export function findingMatches(entry: Finding, query: string | null | undefined): boolean {
  const words = queryWords(query);
  if (words.length === 0) return true;
  const haystack = haystackOf(objectOf<Finding>(entry) as Finding);
  return words.every((word) => haystack.includes(word));
}

/** What the filters read of one finding, taken once per state. */
interface IndexedFinding {
  finding: Finding;
  severity: unknown;
  host: unknown;
  job: unknown;
  rank: number;
  haystack: string;
}

// A state's findings list is never changed in place (a refresh brings a new list), so what the
// filters read of it is taken once per list and each keystroke only scans the texts. Keyed weakly:
// an index goes with its state.
const indexes = new WeakMap<readonly Finding[], IndexedFinding[]>();

function indexOf(findings: unknown): IndexedFinding[] {
  if (!Array.isArray(findings)) return [];
  let index = indexes.get(findings);
  if (index === undefined || index.length !== findings.length) {
    // an entry that is no object reads as one without members
    index = findings
      .map((entry) => objectOf<Finding>(entry) as Finding)
      .map((finding) => ({
        finding,
        severity: finding.severity,
        host: finding.host,
        job: finding.job,
        rank: severityRank(finding.severity),
        haystack: haystackOf(finding),
      }));
    indexes.set(findings, index);
  }
  return index;
}

function passes(filter: string | null | undefined, value: unknown): boolean {
  return filter === null || filter === undefined || filter === "" || filter === value;
}

/** The findings that pass all four filters, gravest first, the daemon's order among equals. */
export function filterFindings(
  findings: readonly Finding[] | null | undefined,
  filters: FindingFilters = {},
): Finding[] {
  const words = queryWords(textOf(filters.query).trim());
  // severity ranks are 0 to 3, and 9 for any other value: one bucket each keeps the daemon's order
  const byRank: Finding[][] = [[], [], [], [], []];
  for (const entry of indexOf(findings)) {
    if (
      passes(filters.severity, entry.severity) &&
      passes(filters.host, entry.host) &&
      passes(filters.job, entry.job) &&
      words.every((word) => entry.haystack.includes(word))
    ) {
      byRank[Math.min(entry.rank, 4)]!.push(entry.finding);
    }
  }
  return byRank.flat();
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
