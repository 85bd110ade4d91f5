import { fireEvent, screen, within } from "@solidjs/testing-library";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CollectorJob } from "../src/derive";
import type { UiStoreApi } from "../src/store";
import { CollectorsView } from "../src/views/collectors/CollectorsView";
import { deferred, settle } from "./support/deferred";
import { renderWithStore, testStore } from "./support/store";

const now = 1_700_000_000;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(now * 1000);
});
afterEach(() => vi.useRealTimers());

function show(jobs: CollectorJob[] | undefined, api: UiStoreApi = testStore()) {
  api.store.data = jobs === undefined ? null : { jobs };
  renderWithStore(() => <CollectorsView />, api);
  return api;
}

const rows = () => [...document.querySelectorAll<HTMLElement>("[data-collector]")];
const row = (name: string) => document.querySelector<HTMLElement>(`[data-collector="${name}"]`) as HTMLElement;
const runButton = (name: string) => within(row(name)).getByRole("button") as HTMLButtonElement;
const line = (name: string) => row(name).querySelector(".text-copy-13") as HTMLElement;
const cardNumbers = () =>
  [...document.querySelectorAll(".grid .card")].map((card) => [
    card.children[0]?.textContent,
    card.children[1]?.textContent,
    card.children[1]?.className.match(/text-(green|amber|red)-900/)?.[0] ?? "",
  ]);

describe("CollectorsView rows", () => {
  it.each([
    {
      what: "error: the last trimmed line, in red",
      job: { name: "a", label: "A", error: "first\nsecond\nthird line\n", ts: now - 10 },
      text: "third line",
      red: true,
      dot: ["dot-bad", "Error"],
      button: ["Run", false],
    },
    {
      what: "never ran, hourly",
      job: { name: "a", label: "A", interval: 3600 },
      text: "Never ran · never · every 1 h",
      red: false,
      dot: ["dot-warn", "Never ran"],
      button: ["Run", false],
    },
    {
      what: "never ran, no interval",
      job: { name: "a", label: "A", ts: 0, interval: null },
      text: "Never ran · never · every \u2014",
      red: false,
      dot: ["dot-warn", "Never ran"],
      button: ["Run", false],
    },
    {
      what: "running, 90 s after its last run",
      job: { name: "a", label: "A", running: true, ts: now - 90, interval: 900 },
      text: "Running · 1m ago · every 15 min",
      red: false,
      dot: ["dot-run", "Running"],
      button: ["Running", true],
    },
    {
      what: "running wins over an error",
      job: { name: "a", label: "A", running: true, error: "boom", ts: now - 5, interval: 30 },
      text: "Running · 5s ago · every 30s",
      red: false,
      dot: ["dot-run", "Running"],
      button: ["Running", true],
    },
    {
      what: "late",
      job: { name: "a", label: "A", ts: now - 7200, stale: true, interval: 1800 },
      text: "Late · 2h ago · every 30 min",
      red: false,
      dot: ["dot-warn", "Late"],
      button: ["Run", false],
    },
    {
      what: "fresh",
      job: { name: "a", label: "A", ts: now - 3 * 86400, interval: 86400 },
      text: "Fresh · 3d ago · every 1 d",
      red: false,
      dot: ["dot-ok", "Fresh"],
      button: ["Run", false],
    },
  ])("$what", ({ job, text, red, dot, button }) => {
    show([job]);
    expect(line("a").textContent).toBe(text);
    expect(line("a").classList.contains("text-red-900")).toBe(red);
    expect(line("a").classList.contains("text-gray-900")).toBe(!red);
    const shownDot = row("a").querySelector(".dot") as HTMLElement;
    expect([[...shownDot.classList].find((c) => c !== "dot"), shownDot.title]).toEqual(dot);
    expect([runButton("a").textContent, runButton("a").disabled]).toEqual(button);
    expect(row("a").querySelector(".tag")?.textContent).toBe("a");
    expect(row("a").querySelector(".tag")?.className).toContain("hidden md:inline-flex");
  });

  it("sorts by status, then label in the locale's collation, keeping the daemon's order for ties", () => {
    show([
      { name: "fresh", label: "Aardvark", ts: now },
      { name: "beta", label: "Beta", ts: now - 9, stale: true },
      { name: "alpha", label: "alpha", ts: now - 9, stale: true },
      { name: "run", label: "Zed", running: true },
      { name: "never", label: "Nobody" },
      { name: "twin_one", label: "Twin", error: "x" },
      { name: "twin_two", label: "Twin", error: "y" },
      { name: "broken", label: "Broken", error: "z" },
    ]);
    expect(rows().map((r) => r.dataset.collector)).toEqual([
      "broken",
      "twin_one",
      "twin_two",
      "never",
      "alpha",
      "beta",
      "run",
      "fresh",
    ]);
  });

  it("counts fresh with running, late with never-run, and errors, in their tones", () => {
    show([
      { name: "a", label: "A", ts: now },
      { name: "b", label: "B", ts: now },
      { name: "c", label: "C", ts: now },
      { name: "d", label: "D", running: true },
      { name: "e", label: "E", ts: now, stale: true },
      { name: "f", label: "F", ts: now, stale: true },
      { name: "g", label: "G" },
      { name: "h", label: "H", error: "no access" },
    ]);
    expect(cardNumbers()).toEqual([
      ["Fresh", "4", "text-green-900"],
      ["Late or never ran", "3", "text-amber-900"],
      ["Errors", "1", "text-red-900"],
    ]);
  });

  it.each([
    ["before the first state", undefined],
    ["with no collectors", []],
  ])("shows zeros and an empty list %s", (_, jobs) => {
    show(jobs);
    expect(cardNumbers()).toEqual([
      ["Fresh", "0", "text-green-900"],
      ["Late or never ran", "0", ""],
      ["Errors", "0", ""],
    ]);
    expect(rows()).toEqual([]);
    expect(screen.queryByText(/no collectors/i)).toBeNull();
  });
});

describe("CollectorsView runs", () => {
  const jobs: CollectorJob[] = [
    { name: "firewall", label: "Firewall", ts: now },
    { name: "ports", label: "Open ports", ts: now },
  ];

  function withRuns() {
    const runs = new Map<string, ReturnType<typeof deferred>>();
    const runCollector = vi.fn((job: string) => {
      const d = deferred();
      runs.set(job, d);
      return d.promise;
    });
    const state = vi.fn(() => new Promise(() => {}));
    const api = show(jobs, testStore({ bridge: { runCollector, state } }));
    return { api, runs, runCollector, state };
  }

  it("disables the button at once, toasts the label on success and refreshes nothing", async () => {
    const { api, runs, runCollector, state } = withRuns();
    fireEvent.click(runButton("firewall"));
    expect(runCollector).toHaveBeenCalledWith("firewall");
    expect(runButton("firewall").disabled).toBe(true);
    expect(runButton("ports").disabled).toBe(false);
    runs.get("firewall")?.resolve({ ignored: true });
    await settle();
    expect(api.store.toasts.map((t) => [t.text, t.tone])).toEqual([["Firewall queued", "ok"]]);
    expect(runButton("firewall").disabled).toBe(false);
    expect(state).not.toHaveBeenCalled();
  });

  it.each([
    ["the command's sentence", "unknown collector name", "unknown collector name"],
    ["an error's message", new Error("VORNA-1 is not running"), "VORNA-1 is not running"],
  ])("shows %s in a bad toast and enables the button again", async (_, failure, text) => {
    const { api, runs } = withRuns();
    fireEvent.click(runButton("ports"));
    runs.get("ports")?.reject(failure);
    await settle();
    expect(api.store.toasts.map((t) => [t.text, t.tone])).toEqual([[text, "bad"]]);
    expect(runButton("ports").disabled).toBe(false);
  });

  it("keeps each collector's own mark, also across a refresh", async () => {
    const { api, runs, runCollector } = withRuns();
    fireEvent.click(runButton("firewall"));
    fireEvent.click(runButton("ports"));
    fireEvent.click(runButton("firewall"));
    expect(runCollector.mock.calls.map((c) => c[0])).toEqual(["firewall", "ports"]);
    api.store.data = {
      jobs: [
        { name: "firewall", label: "Firewall", ts: now },
        { name: "dns", label: "DNS", ts: now },
      ],
    };
    expect(runButton("firewall").disabled).toBe(true);
    expect(runButton("dns").disabled).toBe(false);
    runs.get("ports")?.resolve(null);
    runs.get("firewall")?.resolve(null);
    await settle();
    expect(runButton("firewall").disabled).toBe(false);
    expect(api.store.toasts.map((t) => t.text)).toEqual(["Open ports queued", "Firewall queued"]);
  });
});

describe("CollectorsView ages", () => {
  it("are computed again whenever the state is read, also when it came back unchanged", async () => {
    const state = { jobs: [{ name: "a", label: "A", ts: now - 90, interval: 900 }] };
    const api = testStore({ bridge: { state: async () => state } });
    renderWithStore(() => <CollectorsView />, api);
    await api.refresh();
    expect(line("a").textContent).toBe("Fresh · 1m ago · every 15 min");
    vi.setSystemTime((now + 3600) * 1000);
    // nothing counts up on its own between readings
    expect(line("a").textContent).toBe("Fresh · 1m ago · every 15 min");
    await api.refresh();
    expect(line("a").textContent).toBe("Fresh · 1h ago · every 15 min");
  });
});
