import { Index, Show } from "solid-js";
import ChevronRight from "lucide-solid/icons/chevron-right";
import type { AttentionCardData } from "./attention";

/** One card of "What needs attention": a number, up to a few items and one way onward. */
export function AttentionCard(props: { card: AttentionCardData; onAction: () => void }) {
  return (
    <div class="card flex min-w-0 flex-col" data-card={props.card.title}>
      <div class="flex items-center gap-2 px-5 pt-4">
        <span class={`dot ${props.card.dot}`} />
        <span class="text-label-13 text-gray-900">{props.card.title}</span>
      </div>
      <div class={`px-5 pb-4 pt-1 text-display ${props.card.numberClass}`}>{props.card.number}</div>
      <div class="divide flex-1">
        <Show
          when={props.card.items.length > 0}
          fallback={<div class="px-5 py-2.5 text-copy-13 text-gray-900">{props.card.empty}</div>}
        >
          {/* plain lines, made anew for each state: drawn by place, their texts follow */}
          <Index each={props.card.items}>
            {(item) => (
              <div class="flex min-w-0 flex-col px-5 py-2.5">
                <span class="truncate text-label-13">{item().first}</span>
                <span class="truncate text-copy-13 text-gray-900">{item().second}</span>
              </div>
            )}
          </Index>
        </Show>
      </div>
      <div class="px-5 pb-4 pt-2">
        <button type="button" class="link flex items-center gap-1" onClick={() => props.onAction()}>
          {props.card.action}
          <ChevronRight size={13} />
        </button>
      </div>
    </div>
  );
}
