// How the Collectors view names, orders and describes each collector.
import { ageText, collectorStatus, intervalText, textOf, type CollectorJob, type CollectorStatus } from "../../derive";

export interface StatusLook {
  label: string;
  dot: string;
  position: number;
}

export const statusLooks: Record<CollectorStatus, StatusLook> = {
  error: { label: "Error", dot: "dot-bad", position: 0 },
  never: { label: "Never ran", dot: "dot-warn", position: 1 },
  stale: { label: "Late", dot: "dot-warn", position: 2 },
  running: { label: "Running", dot: "dot-run", position: 3 },
  ok: { label: "Fresh", dot: "dot-ok", position: 4 },
};

/** Troubled collectors first, then by label in the web view's default collation; stable. */
export function orderCollectors(jobs: readonly CollectorJob[], collator = new Intl.Collator()): CollectorJob[] {
  return [...jobs].sort(
    (a, b) =>
      statusLooks[collectorStatus(a)].position - statusLooks[collectorStatus(b)].position ||
      collator.compare(textOf(a.label), textOf(b.label)),
  );
}

/** The last line of an error text once white space is trimmed from both its ends. */
export function lastErrorLine(error: string): string {
  const lines = error.trim().split("\n");
  return lines[lines.length - 1] ?? "";
}

/** The line under a collector's label; the error's last line for a failing one. */
export function statusLine(job: CollectorJob, now?: number): { text: string; failing: boolean } {
  const status = collectorStatus(job);
  if (status === "error") return { text: lastErrorLine(textOf(job.error)), failing: true };
  return {
    text: `${statusLooks[status].label} · ${ageText(job.ts, now)} · every ${intervalText(job.interval)}`,
    failing: false,
  };
}
