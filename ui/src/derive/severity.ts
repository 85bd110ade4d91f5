import type { Finding, Severity, SeverityCounts } from "./types";
import { rememberedCounts } from "./shown-counts";
import { listOf, objectOf } from "./values";

export const severityOrder: readonly Severity[] = ["critical", "high", "medium", "low"];

/** Position in the order of gravity; any other value (absent included) ranks last, as 9. */
export function severityRank(severity: string | null | undefined): number {
  const rank = severityOrder.indexOf(severity as Severity);
  return rank < 0 ? 9 : rank;
}

export function countSeverities(findings: readonly Finding[] | null | undefined): SeverityCounts {
  const remembered = Array.isArray(findings) ? rememberedCounts(findings) : null;
  if (remembered !== null) return remembered;
  let critical = 0;
  let high = 0;
  let medium = 0;
  let low = 0;
  for (const entry of listOf(findings)) {
    const severity = (objectOf<Finding>(entry) as Finding).severity;
    if (severity === "critical") critical += 1;
    else if (severity === "high") high += 1;
    else if (severity === "medium") medium += 1;
    else if (severity === "low") low += 1;
  }
  return { critical, high, medium, low };
}
