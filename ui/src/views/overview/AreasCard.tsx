import { numberText, scoreTone, textOf, type AreaScore } from "../../derive";
import { Keyed } from "../../widgets/Keyed";
import { scoreOf, toneColour } from "./values";

function AreaRow(props: { area: AreaScore }) {
  const score = () => scoreOf(props.area.score);
  // A negative width would be dropped by the browser and the bar would fill the track.
  const width = () => `${Math.min(100, Math.max(0, score() ?? 0))}%`;
  return (
    <>
      <span class="text-copy-13 text-gray-900">{textOf(props.area.name)}</span>
      <div class="meter">
        <i style={{ width: width(), background: toneColour[scoreTone(score())] }} />
      </div>
      <span class="tabular text-right text-label-12 text-gray-900">
        {score() === null ? "\u2014" : `${numberText(score())}%`}
      </span>
    </>
  );
}

export function AreasCard(props: { areas: readonly AreaScore[] }) {
  return (
    <div class="card">
      <div class="card-head">
        Areas
        <span class="meta">verified score per area</span>
      </div>
      <div class="grid grid-cols-[auto_1fr_auto] items-center gap-x-4 gap-y-2.5 px-5 pb-5">
        <Keyed each={props.areas} by={(area) => textOf(area.name)}>
          {(area) => <AreaRow area={area()} />}
        </Keyed>
      </div>
    </div>
  );
}
