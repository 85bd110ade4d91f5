// Texts of the Review view that depend on the daemon's records.
import { objectOf, textOf, type AnswerChoice, type FixDecisionReply, type Question } from "../../derive";

const choiceWord: Record<AnswerChoice, string> = { yes: "Yes", no: "No" };

/** "Yes" or "No", followed by what the first question says that answer means, when it says anything. */
export function answerLabel(first: Question | undefined, choice: AnswerChoice): string {
  const meaning = textOf(first?.[choice]);
  return meaning === "" ? choiceWord[choice] : `${choiceWord[choice]} · ${meaning}`;
}

export function answeredText(count: number): string {
  return count > 1 ? `Answer recorded for ${count} questions` : "Answer recorded";
}

/** The toast of a recorded decision: the daemon's message, or a fixed text when it sent none. */
export function decisionText(reply: unknown): string {
  return textOf(objectOf<FixDecisionReply>(reply).message) || "Decision recorded";
}
