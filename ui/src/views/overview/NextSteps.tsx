import { textOf, type NextStep } from "../../derive";
import { viewHeading } from "../../widgets/focus-return";
import { Keyed } from "../../widgets/Keyed";
import { SeverityPill } from "../../widgets/SeverityPill";

export function NextSteps(props: { steps: readonly NextStep[]; onPick: (step: NextStep) => void }) {
  return (
    <div class="card">
      <div class="card-head">
        Biggest gains next
        <span class="meta">the first is worth the most</span>
      </div>
      <div class="divide">
        {/* a step is its title: a refresh keeps its button and renumbers it */}
        <Keyed each={props.steps} by={(step) => textOf(step.title)} focusFallback={viewHeading}>
          {(step, index) => (
            <button type="button" class="row row-click w-full text-left" onClick={() => props.onPick(step())}>
              <span class={`tabular w-5 shrink-0 text-label-13 ${index() === 0 ? "text-blue-900" : "text-gray-700"}`}>
                {index() + 1}
              </span>
              <SeverityPill severity={step().severity} />
              <span class="min-w-0 flex-1 truncate text-label-13">{textOf(step().title)}</span>
              <span class="shrink-0 text-copy-13 text-gray-900">{textOf(step().area)}</span>
            </button>
          )}
        </Keyed>
      </div>
    </div>
  );
}
