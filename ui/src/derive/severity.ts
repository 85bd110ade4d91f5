import type { Finding, Severity, SeverityCounts } from "./types";
import { recordsOf } from "./values";

export const severityOrder: readonly Severity[] = ["critical", "high", "medium", "low"];

/** Position in the order of gravity; any other value (absent included) ranks last, as 9. */
export function severityRank(severity: string | null | undefined): number {
  const rank = severityOrder.indexOf(severity as Severity);
  return rank < 0 ? 9 : rank;
}

export function countSeverities(findings: readonly Finding[] | null | undefined): SeverityCounts {
  const counts: SeverityCounts = { critical: 0, high: 0, medium: 0, low: 0 };
  for (const finding of recordsOf<Finding>(findings)) {
    const severity = finding.severity;
    if (severity === "critical" || severity === "high" || severity === "medium" || severity === "low") {
      counts[severity] += 1;
    }
  }
  return counts;
}
