import { Dialog } from "@kobalte/core/dialog";
import { CommandInput, CommandRoot } from "cmdk-solid";
import { batch, createEffect, createMemo, createSignal, on } from "solid-js";
import Search from "lucide-solid/icons/search";
import { useStore } from "../store";
import { createFocusReturn, FocusGuard } from "../widgets/focus-return";
import { entryIds, paletteEntries, sameIds } from "./entries";
import { PaletteList } from "./PaletteList";
import type { PaletteActionDeps } from "./actions";

/** The search-or-jump dialog, open while the store's `palette` is true. */
export function CommandPalette() {
  const api = useStore();
  const { store } = api;
  const [query, setQuery] = createSignal("");
  const [highlight, setHighlight] = createSignal("");
  let input: HTMLInputElement | undefined;

  const entries = createMemo(() => paletteEntries(query(), store.data));
  // Every new state derives the entries anew; only other ids, or the same in another order, are
  // other entries, which start at the first. The same ones keep the highlight where the user put it.
  const ids = createMemo(() => entryIds(entries()), undefined, { equals: sameIds });
  createEffect(on(ids, (list) => setHighlight(list[0] ?? "")));

  const close = () =>
    batch(() => {
      store.palette = false;
      setQuery("");
    });
  // However the palette closes (Escape, a press outside, the store), the query starts empty next time.
  createEffect(
    on(
      () => store.palette,
      (open) => open || setQuery(""),
      { defer: true },
    ),
  );

  const deps: PaletteActionDeps = { api, close };
  const focus = createFocusReturn(() => store.palette);

  return (
    <Dialog open={store.palette} onOpenChange={(open) => (open ? (store.palette = true) : close())}>
      <Dialog.Portal>
        <Dialog.Overlay class="overlay" />
        <Dialog.Content
          class="popover anim-rise fixed inset-x-0 top-[14%] z-50 mx-auto w-[640px] max-w-[calc(100vw-32px)] overflow-hidden"
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            input?.focus();
          }}
          onCloseAutoFocus={focus.onCloseAutoFocus}
        >
          <Dialog.Title class="sr-only">Search VORNA-1</Dialog.Title>
          <CommandRoot
            label="Search VORNA-1"
            shouldFilter={false}
            loop
            vimBindings={false}
            value={highlight()}
            onValueChange={setHighlight}
          >
            <div class="flex items-center gap-2.5 border-b border-gray-300 px-4">
              <Search size={16} class="shrink-0 text-gray-700" />
              <CommandInput
                ref={(el: HTMLInputElement) => (input = el)}
                class="text-copy-14 h-[52px] min-w-0 flex-1 bg-transparent outline-none placeholder:text-gray-700"
                placeholder="Search findings, collectors, or jump to a view"
                value={query()}
                onValueChange={setQuery}
              />
              <span class="kbd">Esc</span>
            </div>
            <PaletteList entries={entries()} deps={deps} />
          </CommandRoot>
          <FocusGuard onGone={focus.contentGone} />
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog>
  );
}
