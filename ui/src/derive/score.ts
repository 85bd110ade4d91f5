import type { ScoreTone } from "./types";

export function scoreTone(score: number | null | undefined): ScoreTone {
  if (typeof score !== "number") return "gray";
  if (score >= 75) return "green";
  if (score >= 50) return "amber";
  return "red";
}
