import { createComputed, createMemo, createSelector, createSignal, For, on, Show, untrack } from "solid-js";
import { countSeverities, filterFindings, findingsOf } from "../../derive";
import { useStore } from "../../store";
import { FindingRow, rowHeight } from "./FindingRow";
import { FindingsToolbar } from "./FindingsToolbar";
import { keepFocusInPlace } from "./focus-in-place";
import { createLaterFill } from "./later-fill";
import { collectorChoices, emptyText, moreText, pageStep } from "./values";

/** The findings, gravest first, under the store's four filters, drawn one page at a time. */
export function FindingsView() {
  const { store } = useStore();
  // Derived once per state for the counts and choices, once per filter change for the list; only
  // the drawn page reaches the DOM.
  const all = createMemo(() => findingsOf(store.data));
  const counts = createMemo(() => countSeverities(all()));
  const choices = createMemo(() => collectorChoices(all()));
  const shown = createMemo(() =>
    filterFindings(all(), { query: store.query, severity: store.severity, host: store.host, job: store.job }),
  );

  const [pageLength, setPageLength] = createSignal(pageStep);
  // Any new filter value starts at one page again; a computation, so no longer page is ever drawn.
  createComputed(
    on(
      () => [store.query, store.severity, store.host, store.job],
      () => setPageLength(pageStep),
      { defer: true },
    ),
  );
  const rows = createMemo(() => shown().slice(0, pageLength()));
  const remaining = () => shown().length - rows().length;
  // Rows made out of sight (more than two rows beyond the window's height from the top of what is
  // scrolled into view) get their content a frame later; the list scrolls inside the main region.
  let root: HTMLDivElement | undefined;
  const later = createLaterFill();
  const screenRows = Math.ceil(window.innerHeight / rowHeight);
  const inSight = createMemo(() => {
    rows();
    const top = Math.floor((root?.closest("main")?.scrollTop ?? 0) / rowHeight);
    return { from: top - 2, to: top + screenRows + 2 };
  });
  const laterFor = (index: number) => (index >= inSight().from && index <= inSight().to ? undefined : later);
  // Highlight the very record in `selected`, not an equal one, and only until the state is read
  // again: a refresh replaces every record, also when the daemon's answer is unchanged.
  const [selectedAt, setSelectedAt] = createSignal(0);
  createComputed(
    on(
      () => store.selected,
      () => setSelectedAt(untrack(() => store.reads)),
    ),
  );
  const isSelected = createSelector(() => (store.reads === selectedAt() ? store.selected : null));
  // Nothing identifies a finding but its record, so a refresh draws every row anew; a focused row
  // hands the focus to the row now in its place, or to the filter field when the list is shorter.
  let list: HTMLDivElement | undefined;
  createComputed(
    on(
      rows,
      () => keepFocusInPlace(list, () => root?.querySelector<HTMLInputElement>('input[aria-label="Filter findings"]')),
      { defer: true },
    ),
  );

  return (
    <div ref={root} class="flex flex-col gap-4">
      <FindingsToolbar total={all().length} shown={shown().length} counts={counts()} choices={choices()} />
      <div class="card overflow-hidden">
        <Show when={rows().length > 0} fallback={<div class="empty">{emptyText(all().length, store.error)}</div>}>
          <div ref={list} class="divide">
            <For each={rows()}>
              {(finding, index) => (
                <FindingRow
                  finding={finding}
                  selected={isSelected(finding)}
                  later={laterFor(index())}
                  onOpen={() => (store.selected = finding)}
                />
              )}
            </For>
          </div>
          <Show when={remaining() > 0}>
            <div class="flex justify-center border-t border-gray-300 p-3">
              <button type="button" class="btn btn-sm" onClick={() => setPageLength(pageLength() + pageStep)}>
                {moreText(remaining())}
              </button>
            </div>
          </Show>
        </Show>
      </div>
    </div>
  );
}
