import { CommandGroup, CommandItem, CommandList } from "cmdk-solid";
import { Index, Show, type ParentProps } from "solid-js";
import { Dynamic } from "solid-js/web";
import CornerDownLeft from "lucide-solid/icons/corner-down-left";
import Play from "lucide-solid/icons/play";
import Search from "lucide-solid/icons/search";
import { capitalize, numberText, textOf } from "../derive";
import { SeverityPill } from "../widgets/SeverityPill";
import {
  goToView,
  openFindingGroup,
  runCollectorFromPalette,
  showAllMatching,
  type PaletteActionDeps,
} from "./actions";
import { searchAllId, type PaletteEntries } from "./entries";

const entryClass = "menu-item h-10";

function Heading(props: ParentProps) {
  return <div class="text-label-12 px-2 pb-1.5 pt-3 text-gray-700">{props.children}</div>;
}

/** The palette's entries; only these few rows are drawn, however many findings match. */
export function PaletteList(props: { entries: PaletteEntries; deps: PaletteActionDeps }) {
  const query = () => props.entries.query;
  return (
    <CommandList class="max-h-[420px] overflow-y-auto p-2">
      <Show when={query() !== ""}>
        <CommandItem value={searchAllId} class={entryClass} onSelect={() => showAllMatching(props.deps, query())}>
          <Search size={15} class="shrink-0 text-gray-700" />
          <span class="min-w-0 flex-1 truncate">{`Show all findings matching “${query()}”`}</span>
          <CornerDownLeft size={14} class="shrink-0 text-gray-700" />
        </CommandItem>
      </Show>
      <Show when={props.entries.findings.length > 0}>
        <CommandGroup heading={<Heading>Findings</Heading>}>
          <Index each={props.entries.findings}>
            {(entry) => (
              <CommandItem
                value={entry().id}
                class={entryClass}
                onSelect={() => openFindingGroup(props.deps, entry().group)}
              >
                <span class="w-[76px] shrink-0">
                  <SeverityPill severity={entry().group.severity} />
                </span>
                <span class="min-w-0 flex-1 truncate">{textOf(entry().group.title)}</span>
                <Show when={entry().group.count > 1}>
                  <span class="text-label-12 shrink-0 tabular-nums text-gray-700">{`${numberText(entry().group.count)} places`}</span>
                </Show>
                <span class="tag shrink-0">{textOf(entry().group.job)}</span>
              </CommandItem>
            )}
          </Index>
        </CommandGroup>
      </Show>
      <Show when={props.entries.collectors.length > 0}>
        <CommandGroup heading={<Heading>Run a collector</Heading>}>
          <Index each={props.entries.collectors}>
            {(entry) => (
              <CommandItem
                value={entry().id}
                class={entryClass}
                onSelect={() => void runCollectorFromPalette(props.deps, entry().job)}
              >
                <Play size={14} class="shrink-0 text-gray-700" />
                <span class="min-w-0 flex-1 truncate">{textOf(entry().job.label)}</span>
                <span class="tag shrink-0">{textOf(entry().job.name)}</span>
              </CommandItem>
            )}
          </Index>
        </CommandGroup>
      </Show>
      <CommandGroup heading={<Heading>Go to</Heading>}>
        <Index each={props.entries.views}>
          {(entry) => (
            <CommandItem value={entry().id} class={entryClass} onSelect={() => goToView(props.deps, entry().view.view)}>
              <Dynamic component={entry().view.icon} size={15} class="shrink-0 text-gray-700" />
              <span class="min-w-0 flex-1 truncate">{capitalize(entry().view.label)}</span>
            </CommandItem>
          )}
        </Index>
      </CommandGroup>
    </CommandList>
  );
}
