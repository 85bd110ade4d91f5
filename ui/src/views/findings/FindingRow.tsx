import { brandText } from "../../bridge";
import { textOf, type Finding } from "../../derive";
import { SeverityPill } from "../../widgets/SeverityPill";

export function FindingRow(props: { finding: Finding; selected: boolean; onOpen: () => void }) {
  return (
    <button
      type="button"
      class="row row-click w-full items-start text-left"
      classList={{ "bg-gray-100": props.selected }}
      onClick={() => props.onOpen()}
    >
      <span class="w-[76px] shrink-0 pt-px">
        <SeverityPill severity={props.finding.severity} />
      </span>
      <span class="flex min-w-0 flex-1 flex-col">
        <span class="truncate text-label-13">{brandText(props.finding.title)}</span>
        <span class="min-h-[18px] truncate text-copy-13 text-gray-900">{brandText(props.finding.detail)}</span>
      </span>
      <span class="flex shrink-0 gap-1.5 pt-px">
        <span class="tag">{textOf(props.finding.job)}</span>
        <span class="tag">{textOf(props.finding.host)}</span>
      </span>
    </button>
  );
}
