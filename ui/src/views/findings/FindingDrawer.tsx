import { Show } from "solid-js";
import { Dialog } from "@kobalte/core/dialog";
import X from "lucide-solid/icons/x";
import { brandText } from "../../bridge";
import { textOf, type Finding } from "../../derive";
import { useStore } from "../../store";
import { createFocusReturn, FocusGuard } from "../../widgets/focus-return";
import { SeverityPill } from "../../widgets/SeverityPill";

const dash = "\u2014";

/** "Windows" and "WSL" for the two known hosts, any other value as it is, empty when absent. */
export function hostName(host: unknown): string {
  if (host === "win") return "Windows";
  if (host === "wsl") return "WSL";
  return textOf(host);
}

/** An absent category is a dash; an empty one stays empty. */
export function categoryText(category: unknown): string {
  return category === null || category === undefined ? dash : textOf(category);
}

export function forensicsText(forensics: unknown): string {
  return Array.isArray(forensics) ? forensics.map(textOf).join("\n") : "";
}

function DrawerContent(props: { finding: Finding }) {
  const where = () => textOf(props.finding.where);
  const forensics = () => (Array.isArray(props.finding.forensics) ? props.finding.forensics : []);
  return (
    <>
      <div class="flex items-start gap-3 border-b border-gray-300 p-5">
        <div class="flex min-w-0 flex-1 flex-col items-start">
          <SeverityPill severity={props.finding.severity} />
          <Dialog.Title class="selectable mt-2 text-heading-20">{brandText(props.finding.title)}</Dialog.Title>
        </div>
        <Dialog.CloseButton class="btn btn-ghost w-8 shrink-0 justify-center px-0" aria-label="Close">
          <X size={16} />
        </Dialog.CloseButton>
      </div>
      <div class="selectable min-h-0 flex-1 overflow-y-auto p-5">
        <Dialog.Description class="text-copy-14 text-gray-1000">{brandText(props.finding.detail)}</Dialog.Description>
        <dl class="mt-5 grid grid-cols-[96px_minmax(0,1fr)] gap-x-4 gap-y-2.5 text-copy-13">
          <dt class="text-gray-900">Collector</dt>
          <dd>
            <span class="tag">{textOf(props.finding.job)}</span>
          </dd>
          <dt class="text-gray-900">Host</dt>
          <dd>{hostName(props.finding.host)}</dd>
          <dt class="text-gray-900">Category</dt>
          <dd>{categoryText(props.finding.category)}</dd>
          <dt class="text-gray-900">Location</dt>
          <dd>
            <Show when={where() !== ""} fallback={dash}>
              <span class="break-all font-mono text-[12.5px]">{where()}</span>
            </Show>
          </dd>
        </dl>
        <Show when={forensics().length > 0}>
          <h3 class="mb-2 mt-6 text-label-13 text-gray-900">Forensics</h3>
          <pre class="whitespace-pre-wrap break-all rounded-lg bg-gray-100 p-3 font-mono text-[12px] leading-relaxed">
            {forensicsText(forensics())}
          </pre>
        </Show>
      </div>
    </>
  );
}

/** The record in the store's `selected` (a finding or a finding group), open exactly while there is one. */
export function FindingDrawer() {
  const { store } = useStore();
  const focus = createFocusReturn(() => store.selected !== null);
  return (
    <Dialog
      open={store.selected !== null}
      onOpenChange={(open) => {
        if (!open) store.selected = null;
      }}
    >
      <Dialog.Portal>
        <Dialog.Overlay class="overlay" />
        <Dialog.Content
          onCloseAutoFocus={focus.onCloseAutoFocus}
          class="popover anim-slide fixed bottom-2 right-2 top-2 z-50 flex w-[440px] max-w-[calc(100vw-16px)] flex-col overflow-hidden"
        >
          <Show when={store.selected}>
            {(finding) => (
              <>
                <DrawerContent finding={finding()} />
                <FocusGuard onGone={focus.contentGone} />
              </>
            )}
          </Show>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog>
  );
}
