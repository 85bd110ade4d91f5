import { Show } from "solid-js";
import { useStore } from "../store";

export function OutageBanner() {
  const { store } = useStore();
  return (
    <Show when={store.daemon === "down" && store.data !== null}>
      <div class="mx-auto w-full max-w-[1200px] px-8 pt-6">
        <div class="flex items-center gap-3 rounded-lg bg-amber-100 px-4 py-2.5 text-copy-13 text-amber-900">
          <span class="dot dot-warn" />
          <span>
            VORNA-1 is not answering right now. Showing the last state it reported; monitoring may still be running.
          </span>
        </div>
      </div>
    </Show>
  );
}
