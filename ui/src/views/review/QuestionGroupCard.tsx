import { Show } from "solid-js";
import type { AnswerChoice, QuestionGroup } from "../../derive";
import { takeLostFocus } from "../../widgets/focus-return";
import { SeverityPill } from "../../widgets/SeverityPill";
import { answerLabel } from "./review-text";

export interface QuestionGroupCardProps {
  group: QuestionGroup;
  /** The choice waiting for confirmation on this group, if any. */
  confirming: AnswerChoice | null;
  busy: boolean;
  onAnswer: (choice: AnswerChoice) => void;
  onCancel: () => void;
}

export function QuestionGroupCard(props: QuestionGroupCardProps) {
  const size = () => props.group.ids.length;
  return (
    <div class="card p-5" data-question-group={props.group.prompt}>
      <div class="flex items-center gap-2">
        <SeverityPill severity={props.group.severity ?? "low"} />
        <Show when={size() > 1}>
          <span class="text-copy-13 text-gray-900">{`asked about ${size()} items`}</span>
        </Show>
      </div>
      <div class="selectable mt-2.5 text-label-14">{props.group.prompt}</div>
      <div class="mt-4">
        <Show
          when={props.confirming}
          fallback={
            <div class="flex flex-wrap gap-2">
              {/* the bar and the buttons take each other's place, and the focus with it */}
              <button
                ref={takeLostFocus}
                type="button"
                class="btn"
                disabled={props.busy}
                onClick={() => props.onAnswer("yes")}
              >
                {answerLabel(props.group.ids[0], "yes")}
              </button>
              <button type="button" class="btn" disabled={props.busy} onClick={() => props.onAnswer("no")}>
                {answerLabel(props.group.ids[0], "no")}
              </button>
            </div>
          }
        >
          {(choice) => (
            <div class="flex flex-wrap items-center gap-2 rounded-lg bg-gray-100 px-3 py-2">
              <span class="text-copy-13">
                {"Answer "}
                <b>{choice()}</b>
                {` for all ${size()} items?`}
              </span>
              <button
                ref={takeLostFocus}
                type="button"
                class="btn btn-sm ml-auto"
                disabled={props.busy}
                onClick={() => props.onAnswer(choice())}
              >
                {`Answer ${choice()} for ${size()}`}
              </button>
              <button type="button" class="btn btn-ghost btn-sm" onClick={() => props.onCancel()}>
                Cancel
              </button>
            </div>
          )}
        </Show>
      </div>
    </div>
  );
}
