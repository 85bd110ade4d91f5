import {
  countCollectors,
  countSeverities,
  findingsOf,
  groupQuestions,
  jobsOf,
  proposalsOf,
  questionsOf,
  type DaemonState,
} from "../derive";
import type { ViewKey } from "../store";

export interface Badge {
  count: number;
  tone: string;
}

/** The sidebar badge of a view: none without data, for other views, or for a count of 0. */
export function viewBadge(view: ViewKey, data: DaemonState | null): Badge | null {
  if (data === null) return null;
  let badge: Badge | null = null;
  if (view === "findings") {
    badge = { count: countSeverities(findingsOf(data)).critical, tone: "text-red-900" };
  } else if (view === "collectors") {
    const counts = countCollectors(jobsOf(data));
    badge = { count: counts.stale + counts.error, tone: "text-amber-900" };
  } else if (view === "review") {
    badge = { count: groupQuestions(questionsOf(data)).length + proposalsOf(data).length, tone: "text-blue-900" };
  }
  return badge !== null && badge.count > 0 ? badge : null;
}
