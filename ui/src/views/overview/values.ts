// Everything the Overview shows, derived once per daemon state, and the 24-hour change, which is
// derived again with each reading of the state.
import {
  areasOf,
  collectorStatus,
  countCollectors,
  countSeverities,
  findingsOf,
  groupFindings,
  groupQuestions,
  jobsOf,
  listOf,
  nextStepsOf,
  proposalsOf,
  questionsOf,
  scoreTone,
  securityOf,
  type AreaScore,
  type CollectorCounts,
  type CollectorJob,
  type DaemonState,
  type FindingGroup,
  type FixProposal,
  type NextStep,
  type QuestionGroup,
  type ScoreTone,
  type SecuritySummary,
  type SeverityCounts,
} from "../../derive";

export const dayInSeconds = 86_400;
export const ringCircumference = 2 * Math.PI * 44;

export const toneColour: Record<ScoreTone, string> = {
  green: "var(--green-700)",
  amber: "var(--amber-700)",
  red: "var(--red-700)",
  gray: "var(--gray-600)",
};

export interface OverviewValues {
  counts: SeverityCounts;
  criticalGroups: FindingGroup[];
  highGroups: FindingGroup[];
  questionGroups: QuestionGroup[];
  proposals: readonly FixProposal[];
  collectorCounts: CollectorCounts;
  lagging: CollectorJob[];
  security: Partial<SecuritySummary>;
  score: number | null;
  ringColour: string;
  areas: readonly AreaScore[];
  nextSteps: NextStep[];
}

/** A score that is a number, or none (not scored). */
export function scoreOf(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

/** The dash offset that leaves the arc of the score, limited to 0..100; no score draws no arc. */
export function ringOffset(score: number | null): number {
  const s = score === null ? 0 : Math.min(100, Math.max(0, score));
  return ringCircumference * (1 - s / 100);
}

/** Last minus first score among the points of the last 24 hours; none with fewer than two. */
export function dayChange(history: unknown, nowSeconds: number): number | null {
  const from = nowSeconds - dayInSeconds;
  const points = listOf(history as unknown[]).filter(
    (point): point is [number, number] =>
      Array.isArray(point) && typeof point[0] === "number" && typeof point[1] === "number" && point[0] >= from,
  );
  const first = points[0];
  const last = points[points.length - 1];
  return first && last && points.length >= 2 ? last[1] - first[1] : null;
}

const lagging = new Set(["stale", "never", "error"]);

/** Everything but the 24-hour change, which follows the clock (`dayChange`). */
export function overviewValues(data: DaemonState): OverviewValues {
  const findings = findingsOf(data);
  const jobs = jobsOf(data);
  const security = securityOf(data);
  const score = scoreOf(security.score);
  return {
    counts: countSeverities(findings),
    criticalGroups: groupFindings(
      findings.filter((f) => f.severity === "critical"),
      4,
    ),
    highGroups: groupFindings(
      findings.filter((f) => f.severity === "high"),
      4,
    ),
    questionGroups: groupQuestions(questionsOf(data)),
    proposals: proposalsOf(data),
    collectorCounts: countCollectors(jobs),
    lagging: jobs.filter((job) => lagging.has(collectorStatus(job))).slice(0, 4),
    security,
    score,
    ringColour: toneColour[scoreTone(score)],
    areas: areasOf(data),
    nextSteps: nextStepsOf(data).slice(0, 5),
  };
}
