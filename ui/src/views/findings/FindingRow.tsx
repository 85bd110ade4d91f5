import { createSignal, Show } from "solid-js";
import { brandText } from "../../bridge";
import { textOf, type Finding } from "../../derive";
import { SeverityPill } from "../../widgets/SeverityPill";

/** The height of a row: one line of title and one of detail. */
export const rowHeight = 58;

export interface FindingRowProps {
  finding: Finding;
  selected: boolean;
  /** Given for a row made out of sight: its content waits for this to call back. */
  later?: (fill: () => void) => void;
  onOpen: () => void;
}

// A row stands for one record, and a refresh replaces the records rather than changing them, so
// its texts are read once; only the highlight follows the store. Rows out of sight skip layout and
// paint (their height is known), so a page of long one-line texts costs only the rows on screen.
export function FindingRow(props: FindingRowProps) {
  const [drawn, setDrawn] = createSignal(props.later === undefined);
  if (!drawn()) props.later?.(() => setDrawn(true));
  return (
    <button
      type="button"
      class="row row-click w-full items-start text-left [contain-intrinsic-size:auto_58px] [content-visibility:auto]"
      classList={{ "bg-gray-100": props.selected }}
      onClick={() => props.onOpen()}
    >
      <Show when={drawn()}>
        <RowContent finding={props.finding} />
      </Show>
    </button>
  );
}

function RowContent(props: { finding: Finding }) {
  const finding = props.finding;
  const title = brandText(finding.title);
  const detail = brandText(finding.detail);
  const job = textOf(finding.job);
  const host = textOf(finding.host);
  return (
    <>
      <span class="w-[76px] shrink-0 pt-px">
        <SeverityPill severity={finding.severity} />
      </span>
      <span class="flex min-w-0 flex-1 flex-col">
        <span class="truncate text-label-13">{title}</span>
        <span class="min-h-[18px] truncate text-copy-13 text-gray-900">{detail}</span>
      </span>
      <span class="flex shrink-0 gap-1.5 pt-px">
        <span class="tag">{job}</span>
        <span class="tag">{host}</span>
      </span>
    </>
  );
}
