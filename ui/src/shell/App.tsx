import { Show, type Component } from "solid-js";
import { Dynamic } from "solid-js/web";
import { useStore, type ViewKey } from "../store";
import { CommandPalette } from "../palette/CommandPalette";
import { AppHeader } from "./AppHeader";
import { DrawGuard, notDrawnText } from "./DrawGuard";
import { OutageBanner } from "./OutageBanner";
import { SettingsView } from "./SettingsView";
import { Sidebar } from "./Sidebar";
import { ToastStack } from "./ToastStack";
import { AssistantView } from "../views/assistant/AssistantView";
import { CollectorsView } from "../views/collectors/CollectorsView";
import { FindingDrawer } from "../views/findings/FindingDrawer";
import { FindingsView } from "../views/findings/FindingsView";
import { OverviewView } from "../views/overview/OverviewView";
import { ReviewView } from "../views/review/ReviewView";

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
      <DrawGuard>
        <FindingDrawer />
      </DrawGuard>
      <DrawGuard>
        <CommandPalette />
      </DrawGuard>
      <ToastStack />
    </>
  );
}
