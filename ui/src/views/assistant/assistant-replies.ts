// How the Assistant view reads the daemon's replies.
import { objectOf, textOf, type AskReply, type ScoreCoachReply } from "../../derive";

export const suggestions = ["What needs me?", "What's my score?", "What changed today?"] as const;
export const scorePlanSource = "score plan · deterministic";
export const questionLimit = 4000;

export interface Shown {
  answer: string;
  source: string;
}

/** A present answer wins, even an empty one; the message stands in only when there is no answer. */
export function readAskReply(reply: unknown): Shown {
  const read = objectOf<AskReply>(reply);
  const present = (value: unknown) => value !== null && value !== undefined;
  const answer = present(read.answer) ? textOf(read.answer) : textOf(read.message);
  return { answer, source: textOf(read.source) };
}

export function readScorePlan(reply: unknown): Shown {
  return { answer: textOf(objectOf<ScoreCoachReply>(reply).answer), source: scorePlanSource };
}
