import { For } from "solid-js";
import { useStore, type ToastTone } from "../store";

const toneDot: Record<ToastTone, string> = { ok: "dot-ok", bad: "dot-bad", info: "dot-run" };

export function ToastStack() {
  const { store } = useStore();
  return (
    <div class="pointer-events-none fixed bottom-4 right-4 z-40 flex w-[360px] flex-col gap-2">
      <For each={store.toasts}>
        {(toast) => (
          <div
            role="status"
            data-toast-id={toast.id}
            class="anim-rise shadow-pop pointer-events-auto flex items-start gap-2.5 rounded-lg bg-bg-100 px-4 py-3 text-copy-13"
          >
            <span class={`dot mt-1.5 ${toneDot[toast.tone] ?? "dot-run"}`} />
            <span class="min-w-0 break-words">{toast.text}</span>
          </div>
        )}
      </For>
    </div>
  );
}
