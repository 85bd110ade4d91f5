// What the Findings view derives beside `filterFindings`: its choices, its items and its texts.
import { capitalize, numberText, severityOrder, textOf, type Finding, type SeverityCounts } from "../../derive";
import type { UiStore } from "../../store";
import type { SegmentItem } from "../../widgets/SegmentedControl";
import type { SelectItem } from "../../widgets/SelectMenu";

export const pageStep = 150;

export const hostItems: readonly SelectItem[] = [
  { value: "", label: "Both hosts" },
  { value: "win", label: "Windows" },
  { value: "wsl", label: "WSL" },
];

/** The distinct collectors of all findings (records, `findingsOf`), sorted by character code. */
export function collectorChoices(findings: readonly Finding[]): string[] {
  const jobs = new Set<string>();
  for (const finding of findings) jobs.add(textOf(finding.job));
  return [...jobs].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

export function collectorItems(choices: readonly string[]): SelectItem[] {
  return [{ value: "", label: "All collectors" }, ...choices.map((job) => ({ value: job, label: job }))];
}

export function severityItems(total: number, counts: SeverityCounts): SegmentItem[] {
  return [
    { value: "", label: "All", count: total },
    ...severityOrder.map((severity) => ({
      value: severity,
      label: capitalize(severity),
      count: counts[severity],
      tone: severity === "critical" && counts.critical > 0 ? "text-red-900" : undefined,
    })),
  ];
}

/** A query of spaces alone counts as set. */
export function anyFilterSet(store: Pick<UiStore, "query" | "severity" | "host" | "job">): boolean {
  return store.query !== "" || store.severity !== null || store.host !== "" || store.job !== "";
}

export function moreText(remaining: number): string {
  return `Show ${numberText(Math.min(pageStep, remaining))} more`;
}

export function emptyText(total: number, error: string): string {
  if (total > 0) return "Nothing matches these filters.";
  return error || "No findings.";
}
