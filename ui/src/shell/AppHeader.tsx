import { onCleanup, onMount, Show } from "solid-js";
import RotateCw from "lucide-solid/icons/rotate-cw";
import Search from "lucide-solid/icons/search";
import { numberText, objectOf, scoreTone, type SecuritySummary } from "../derive";
import { useStore, viewLabel } from "../store";
import { IconButton } from "../widgets/IconButton";
import { opensPalette } from "./shortcuts";

const scorePillClass = { red: "pill-critical", amber: "pill-high", green: "pill-ok", gray: "pill-ok" } as const;

function ScorePill() {
  const { store } = useStore();
  // only an object is a security summary: a text, a number or a list shows no pill
  const security = () => {
    const value = store.data?.security;
    return value === objectOf<SecuritySummary>(value) ? value : undefined;
  };
  return (
    <Show when={security()}>
      {(summary) => (
        <span class={`pill ${scorePillClass[scoreTone(summary().score)]}`} data-testid="score-pill">
          {`Score ${numberText(summary().score)}${summary().state === "verifying" ? " · re-checking" : ""}`}
        </span>
      )}
    </Show>
  );
}

export function AppHeader() {
  const { store, refresh } = useStore();
  const onKey = (event: KeyboardEvent) => {
    if (!opensPalette(event)) return;
    event.preventDefault();
    store.palette = true;
  };
  onMount(() => window.addEventListener("keydown", onKey));
  onCleanup(() => window.removeEventListener("keydown", onKey));

  return (
    <header class="material sticky top-0 z-10 flex h-[52px] shrink-0 items-center gap-3 border-b border-gray-300 px-6">
      {/* takes the focus when the control that held it has left the view */}
      <h1 tabindex="-1" class="text-heading-16 outline-none">
        {viewLabel(store.view)}
      </h1>
      <ScorePill />
      <div class="ml-auto flex items-center gap-1.5">
        <button
          type="button"
          class="input flex w-[280px] cursor-default items-center gap-2 text-gray-700"
          aria-label="Search"
          onClick={() => {
            store.palette = true;
          }}
        >
          <Search size={14} />
          <span class="flex-1 text-left">Search or jump to…</span>
          <span class="kbd">Ctrl K</span>
        </button>
        <IconButton label="Refresh now" onclick={() => void refresh()} disabled={store.loading}>
          <RotateCw size={15} class={store.loading ? "animate-spin" : undefined} />
        </IconButton>
      </div>
    </header>
  );
}
