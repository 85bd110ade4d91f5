import { Show } from "solid-js";
import { capitalize, numberText, textOf } from "../../derive";
import { ScoreRing } from "./ScoreRing";
import type { OverviewValues } from "./values";

function changeClass(change: number): string {
  if (change > 0) return "pill-ok";
  if (change < 0) return "pill-high";
  return "pill-low";
}

export function ChangePill(props: { change: number }) {
  return (
    <span class={`pill ${changeClass(props.change)}`}>
      {`${props.change > 0 ? "+" : ""}${numberText(props.change)} in 24 h`}
    </span>
  );
}

export function ScoreCard(props: { values: OverviewValues; change: number | null }) {
  const grade = () => capitalize(textOf(props.values.security.grade));
  const coverage = () => numberText(props.values.security.coverage) || "\u2014";
  return (
    <div class="card flex items-center gap-8 px-8 py-6">
      <ScoreRing score={props.values.score} colour={props.values.ringColour} />
      <div class="flex min-w-0 flex-col">
        <span class="text-label-12 text-gray-900">Security score</span>
        <span class="text-display">{props.values.score === null ? "\u2014" : numberText(props.values.score)}</span>
        <div class="mt-2 flex flex-wrap items-center gap-2">
          <Show when={grade() !== ""}>
            <span class="text-label-13">{grade()}</span>
          </Show>
          <Show when={props.change !== null}>
            <ChangePill change={props.change ?? 0} />
          </Show>
        </div>
        <span class="mt-1 text-copy-13 text-gray-900">{`Monitoring coverage ${coverage()}%`}</span>
      </div>
    </div>
  );
}
