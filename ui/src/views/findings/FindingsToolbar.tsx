import { batch, createMemo, Show } from "solid-js";
import Search from "lucide-solid/icons/search";
import { numberText, type SeverityCounts } from "../../derive";
import { useStore } from "../../store";
import { SegmentedControl } from "../../widgets/SegmentedControl";
import { SelectMenu } from "../../widgets/SelectMenu";
import { anyFilterSet, collectorItems, hostItems, severityItems } from "./values";

export interface FindingsToolbarProps {
  total: number;
  shown: number;
  counts: SeverityCounts;
  choices: readonly string[];
}

export function FindingsToolbar(props: FindingsToolbarProps) {
  const { store } = useStore();
  // Built once per state: the widgets read their items more than once while they are made.
  const segments = createMemo(() => severityItems(props.total, props.counts));
  const collectors = createMemo(() => collectorItems(props.choices));
  let field: HTMLInputElement | undefined;
  const clear = () => {
    batch(() => {
      store.query = "";
      store.severity = null;
      store.host = "";
      store.job = "";
    });
    // the pressed button has gone with the filters; the filter field is the nearest place to be
    field?.focus();
  };
  return (
    <div class="flex flex-wrap items-center gap-2">
      <div class="relative w-64">
        <Search
          size={14}
          class="pointer-events-none absolute left-2.5 top-1/2 -translate-y-1/2 text-gray-700"
          aria-hidden="true"
        />
        <input
          ref={field}
          class="input pl-8"
          type="text"
          placeholder="Filter findings"
          aria-label="Filter findings"
          value={store.query}
          onInput={(event) => (store.query = event.currentTarget.value)}
        />
      </div>
      <SegmentedControl
        label="Severity"
        items={segments()}
        value={store.severity ?? ""}
        onChange={(value) => (store.severity = value === "" ? null : value)}
      />
      <SelectMenu
        label="Host"
        width="w-36"
        items={hostItems}
        value={store.host}
        onChange={(value) => (store.host = value)}
      />
      <SelectMenu label="Collector" items={collectors()} value={store.job} onChange={(value) => (store.job = value)} />
      <Show when={anyFilterSet(store)}>
        <button type="button" class="btn btn-ghost btn-sm" onClick={clear}>
          Clear filters
        </button>
      </Show>
      <span class="tabular ml-auto text-copy-13 text-gray-900">
        {`${numberText(props.shown)} of ${numberText(props.total)}`}
      </span>
    </div>
  );
}
