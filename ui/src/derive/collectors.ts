import type { CollectorCounts, CollectorJob, CollectorStatus } from "./types";
import { objectOf, recordsOf } from "./values";

export function collectorStatus(entry: CollectorJob): CollectorStatus {
  const job = objectOf<CollectorJob>(entry);
  if (job.running === true) return "running";
  if (typeof job.error === "string" && job.error !== "") return "error";
  if (typeof job.ts === "number" && job.ts !== 0) return job.stale === true ? "stale" : "ok";
  return "never";
}

export function countCollectors(jobs: readonly CollectorJob[] | null | undefined): CollectorCounts {
  const counts: CollectorCounts = { total: 0, ok: 0, stale: 0, error: 0 };
  for (const job of recordsOf<CollectorJob>(jobs)) {
    counts.total += 1;
    const status = collectorStatus(job);
    if (status === "ok" || status === "running") counts.ok += 1;
    else if (status === "stale" || status === "never") counts.stale += 1;
    else counts.error += 1;
  }
  return counts;
}
