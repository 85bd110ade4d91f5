import { numberText } from "../../derive";
import { ringCircumference, ringOffset } from "./values";

/** The score as an arc that starts at the top and runs clockwise. */
export function ScoreRing(props: { score: number | null; colour: string }) {
  return (
    <svg
      width="132"
      height="132"
      viewBox="0 0 100 100"
      class="shrink-0 -rotate-90"
      role="img"
      aria-label={`Security score ${props.score === null ? "unknown" : numberText(props.score)}`}
    >
      <circle cx="50" cy="50" r="44" fill="none" stroke="var(--gray-200)" stroke-width="7" />
      <circle
        cx="50"
        cy="50"
        r="44"
        fill="none"
        stroke-width="7"
        stroke-linecap="round"
        class="ring-fill"
        stroke={props.colour}
        stroke-dasharray={String(ringCircumference)}
        stroke-dashoffset={String(ringOffset(props.score))}
      />
    </svg>
  );
}
