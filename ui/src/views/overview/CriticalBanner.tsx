import ChevronRight from "lucide-solid/icons/chevron-right";
import TriangleAlert from "lucide-solid/icons/triangle-exclamation-point";
import { textOf } from "../../derive";

export function bannerText(count: number): string {
  return `${count} critical finding${count === 1 ? "" : "s"} need attention`;
}

export function CriticalBanner(props: { count: number; title: unknown; onPress: () => void }) {
  return (
    <button
      type="button"
      class="card flex w-full items-center gap-4 px-5 py-4 text-left transition-colors hover:bg-gray-100"
      onClick={() => props.onPress()}
    >
      <span class="flex h-9 w-9 shrink-0 items-center justify-center rounded-full bg-red-100">
        <TriangleAlert size={17} class="text-red-900" />
      </span>
      <span class="flex min-w-0 flex-1 flex-col">
        <span class="text-label-14">{bannerText(props.count)}</span>
        <span class="truncate text-copy-13 text-gray-900">{`Most urgent: ${textOf(props.title)}`}</span>
      </span>
      <span class="link flex shrink-0 items-center gap-1">
        Review
        <ChevronRight size={13} />
      </span>
    </button>
  );
}
