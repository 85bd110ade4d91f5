import { createMemo, For, Show } from "solid-js";
import { Dynamic } from "solid-js/web";
import Shield from "lucide-solid/icons/shield";
import { VIEWS, useStore, type ViewEntry } from "../store";
import { viewBadge } from "./badges";

function NavEntry(props: { entry: ViewEntry }) {
  const { store, navigate } = useStore();
  // counted once per state
  const badge = createMemo(() => viewBadge(props.entry.view, store.data));
  return (
    <button
      type="button"
      class="nav-item w-full text-left"
      aria-current={store.view === props.entry.view ? "page" : undefined}
      onClick={() => navigate(props.entry.view)}
    >
      <Dynamic component={props.entry.icon} size={16} stroke-width={1.75} />
      <span class="min-w-0 flex-1 truncate">{props.entry.label}</span>
      <Show when={badge()}>
        {(shown) => <span class={`tabular text-label-12 ${shown().tone}`}>{shown().count}</span>}
      </Show>
    </button>
  );
}

const connectionLook = {
  live: { dot: "dot dot-ok", text: "Monitoring" },
  down: { dot: "dot dot-bad", text: "VORNA-1 unreachable" },
  connecting: { dot: "dot dot-run", text: "Connecting" },
} as const;

function ConnectionLine() {
  const { store } = useStore();
  const look = () => connectionLook[store.daemon] ?? connectionLook.connecting;
  return (
    <div class="flex items-center gap-2 px-2.5 py-2 text-label-12 text-gray-900" data-testid="connection">
      <span class={look().dot} />
      <span>{look().text}</span>
    </div>
  );
}

export function Sidebar() {
  const main = VIEWS.slice(0, 5);
  const settings = VIEWS.slice(5);
  return (
    <aside class="flex w-[232px] shrink-0 flex-col border-r border-gray-300 bg-bg-200">
      <div class="flex h-[52px] items-center gap-2.5 px-4">
        <span class="flex h-6 w-6 items-center justify-center rounded-md bg-gray-1000 text-bg-100">
          <Shield size={14} stroke-width={2} />
        </span>
        <span class="text-heading-16">VORNA-1</span>
      </div>
      <nav aria-label="Sections" class="flex flex-col gap-0.5 px-2 pt-2">
        <For each={main}>{(entry) => <NavEntry entry={entry} />}</For>
      </nav>
      <div class="mt-auto flex flex-col gap-0.5 px-2 pb-2">
        <For each={settings}>{(entry) => <NavEntry entry={entry} />}</For>
        {/* 6 px and the column's 2 px gap: 8 px below Settings */}
        <div class="mt-1.5">
          <ConnectionLine />
        </div>
      </div>
    </aside>
  );
}
