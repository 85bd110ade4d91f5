// A daemon list may hold entries that are no records (null, a number, a text, a list). Each view
// and the palette draws the state all the same, and the refresh that brought it stays a success.
import { fireEvent, screen, waitFor } from "@solidjs/testing-library";
import type { JSX } from "solid-js";
import { describe, expect, it } from "vitest";
import type { DaemonState } from "../src/derive";
import { CommandPalette } from "../src/palette/CommandPalette";
import { App } from "../src/shell/App";
import { CollectorsView } from "../src/views/collectors/CollectorsView";
import { FindingsView } from "../src/views/findings/FindingsView";
import { OverviewView } from "../src/views/overview/OverviewView";
import { ReviewView } from "../src/views/review/ReviewView";
import { withoutAnimations } from "./support/no-animation";
import { renderWithStore, testStore } from "./support/store";

const oddEntries: unknown[] = [null, 5, "x", []];

// each list with one well-formed entry, which the view must still show beside the odd one
const wellFormed: Record<string, unknown> = {
  findings: { severity: "critical", title: "Open port 445", job: "network", host: "win" },
  questions: { id: "q1", prompt: "Is port 445 expected?", severity: "high" },
  fix: { id: "fix-1", title: "Close port 445", status: "proposed" },
  jobs: { name: "network", label: "Open ports", ts: 1, interval: 900 },
  areas: { name: "Network", score: 60 },
  next_steps: { severity: "high", title: "Close port 445", area: "Network" },
  history: [1, 80],
};
const inSecurity = new Set(["areas", "next_steps", "history"]);

/** A full state in which `list` holds `odd` before and after its one well-formed entry. */
function stateWith(list: string, odd: unknown): DaemonState {
  const lists = Object.fromEntries(Object.entries(wellFormed).map(([name, entry]) => [name, [entry]]));
  lists[list] = [odd, wellFormed[list], odd];
  const security: Record<string, unknown> = { score: 70, state: "verifying" };
  const state: Record<string, unknown> = { security };
  for (const [name, entries] of Object.entries(lists)) (inSecurity.has(name) ? security : state)[name] = entries;
  return state as DaemonState;
}

const views: [string, () => JSX.Element, () => Promise<void> | void][] = [
  ["Overview", () => <OverviewView />, () => void screen.getByText("What needs attention")],
  ["Findings", () => <FindingsView />, () => void screen.getByText("Open port 445")],
  ["Collectors", () => <CollectorsView />, () => void screen.getByText("Open ports")],
  ["Review", () => <ReviewView />, () => void screen.getByText("Close port 445")],
  [
    "Palette",
    () => <CommandPalette />,
    async () => {
      fireEvent.input(await screen.findByPlaceholderText("Search findings, collectors, or jump to a view"), {
        target: { value: "o" },
      });
      await screen.findByText("Open ports");
      screen.getByText("Open port 445");
    },
  ],
];

const cases = views.flatMap(([name, view, drawn]) =>
  Object.keys(wellFormed).flatMap((list) =>
    oddEntries.map((odd) => ({ name, view, drawn, list, odd: JSON.stringify(odd) as string, value: odd })),
  ),
);

describe("odd entries in a daemon list", () => {
  it.each(cases)("$name draws with $odd in $list, and the state stays live", async ({ view, drawn, list, value }) => {
    withoutAnimations();
    const api = testStore({ bridge: { state: async () => stateWith(list, value) } });
    api.store.palette = true;
    renderWithStore(view, api);
    await api.refresh();
    expect({ daemon: api.store.daemon, error: api.store.error }).toEqual({ daemon: "live", error: "" });
    await drawn();
  });
});

describe("a fault while drawing", () => {
  it("is caught where the view is mounted: the refresh stays a success and the next reading draws again", async () => {
    let state: unknown = { findings: [{ title: "Open port 445", job: "network" }] };
    const api = testStore({ bridge: { state: async () => state } });
    api.store.view = "findings";
    renderWithStore(() => <App />, api);
    // a getter that throws stands for any fault of a view's own while it draws
    const faulty = { job: "network" };
    Object.defineProperty(faulty, "title", {
      get() {
        throw new Error("drawing failed");
      },
    });
    state = { findings: [faulty] };
    await api.refresh();
    expect({ daemon: api.store.daemon, error: api.store.error }).toEqual({ daemon: "live", error: "" });
    await screen.findByText("This view could not be drawn from the state VORNA-1 sent.");
    expect(screen.queryByText("VORNA-1 unreachable")).toBeNull();
    state = { findings: [{ title: "Open port 445", job: "network" }] };
    await api.refresh();
    await waitFor(() => screen.getByText("Open port 445"));
  });
});
