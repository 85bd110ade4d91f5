import type { Question, QuestionGroup } from "./types";
import { recordsOf, textOf } from "./values";

const unnamedPrompt = "A question from VORNA-1";

/** Questions with the same prompt form one group; a group keeps its first question's severity. */
export function groupQuestions(questions: readonly Question[] | null | undefined): QuestionGroup[] {
  const groups = new Map<string, QuestionGroup>();
  for (const question of recordsOf<Question>(questions)) {
    const key = textOf(question.prompt) || unnamedPrompt;
    const group = groups.get(key);
    if (group) group.ids.push(question);
    else groups.set(key, { prompt: key, ids: [question], severity: question.severity });
  }
  return [...groups.values()];
}
