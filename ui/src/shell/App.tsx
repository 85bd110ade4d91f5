import { createSignal, onMount, Show, type Component, type JSX } from "solid-js";
import { Dynamic } from "solid-js/web";
import { useStore, type ViewKey } from "../store";
import { AppHeader } from "./AppHeader";
import { DrawGuard, notDrawnText } from "./DrawGuard";
import { OutageBanner } from "./OutageBanner";
import { Sidebar } from "./Sidebar";
import { ToastStack } from "./ToastStack";
import { OverviewView } from "../views/overview/OverviewView";
import {
  AssistantView,
  CollectorsView,
  CommandPalette,
  FindingDrawer,
  FindingsView,
  ReviewView,
  SettingsView,
  afterFirstPaint,
} from "./lazy-parts";

const viewComponents: Record<ViewKey, Component> = {
  overview: OverviewView,
  findings: FindingsView,
  collectors: CollectorsView,
  review: ReviewView,
  assistant: AssistantView,
  settings: SettingsView,
};

/** The current view, created anew (and rising in again) whenever the view key changes. */
function CurrentView() {
  const { store } = useStore();
  return (
    <Show when={store.view} keyed>
      {(view) => (
        <div class="anim-rise">
          <DrawGuard fallback={<div class="empty">{notDrawnText}</div>}>
            <Dynamic component={viewComponents[view] ?? viewComponents.overview} />
          </DrawGuard>
        </div>
      )}
    </Show>
  );
}

/**
 * Parts that are never drawn at the first paint, rendered only after it: a lazy part starts loading
 * its chunk when rendered, and those chunks would hold that paint up. What the store asked of them
 * meanwhile (an open palette, a finding to show) holds when they come.
 */
function AfterFirstPaint(props: { children: JSX.Element }) {
  const [painted, setPainted] = createSignal(false);
  onMount(() => afterFirstPaint(() => setPainted(true)));
  return <Show when={painted()}>{props.children}</Show>;
}

export function App() {
  // The components kit shares tooltip timing globally, so no provider element is needed.
  return (
    <>
      <div class="flex h-full">
        <Sidebar />
        <div class="flex min-w-0 flex-1 flex-col">
          <AppHeader />
          <main tabindex="-1" class="min-h-0 flex-1 overflow-y-auto outline-none">
            <OutageBanner />
            <div class="mx-auto max-w-[1200px] p-8">
              <CurrentView />
            </div>
          </main>
        </div>
      </div>
      <AfterFirstPaint>
        <DrawGuard>
          <FindingDrawer />
        </DrawGuard>
        <DrawGuard>
          <CommandPalette />
        </DrawGuard>
      </AfterFirstPaint>
      <ToastStack />
    </>
  );
}
