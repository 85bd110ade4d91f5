import { fireEvent, screen, waitFor } from "@solidjs/testing-library";
import { describe, expect, it, vi } from "vitest";
import type { CollectorJob, DaemonState, Finding } from "../src/derive";
import {
  goToView,
  openFindingGroup,
  runCollectorFromPalette,
  showAllMatching,
  type PaletteActionDeps,
} from "../src/palette/actions";
import { CommandPalette } from "../src/palette/CommandPalette";
import { entryIds, paletteEntries } from "../src/palette/entries";
import { renderWithStore, testStore } from "./support/store";
import { withoutAnimations } from "./support/no-animation";

const finding = (over: Partial<Finding> = {}): Finding => ({ title: "t", job: "j", ...over });
const job = (name: string, label = name): CollectorJob => ({ name, label });
const allViews = ["overview", "findings", "collectors", "review", "assistant", "settings"].map((v) => `view-${v}`);

const state: DaemonState = {
  findings: [
    finding({ title: "Weak password policy", job: "accounts", where: "C:\\Users", severity: "medium" }),
    finding({ title: "Open port 445", job: "network", severity: "critical", host: "win" }),
    finding({ title: "Open port 445", job: "network", severity: "critical", host: "wsl" }),
    finding({ title: "Open port 445", job: "network", severity: "high" }),
    finding({ title: "Stale password cache", job: "accounts", severity: "low" }),
  ],
  jobs: [job("accounts", "Password audit"), job("network", "Open ports"), job("file_integrity", "File integrity")],
};

describe("paletteEntries", () => {
  it.each([
    ["empty", ""],
    ["blank", " \t "],
  ])("a %s query lists only the six views", (_, query) => {
    const entries = paletteEntries(query, state);
    expect(entries.query).toBe("");
    expect(entries.findings).toEqual([]);
    expect(entries.collectors).toEqual([]);
    expect(entryIds(entries)).toEqual(allViews);
  });

  it("a query that matches nothing keeps the search-all entry and no view", () => {
    const entries = paletteEntries("  zzz  ", state);
    expect(entries.query).toBe("zzz");
    expect(entryIds(entries)).toEqual(["search-all"]);
  });

  it.each([
    // query, finding titles, collector ids, view ids
    ["password users", ["Weak password policy"], [], []],
    ["users password", ["Weak password policy"], [], []],
    ["password audit", [], ["job-accounts"], []],
    ["audit password", [], [], []],
    ["password  audit", [], [], []],
    ["PASSWORD", ["Weak password policy", "Stale password cache"], ["job-accounts"], []],
    ["port", ["Open port 445"], ["job-network"], []],
    [
      "o",
      ["Open port 445", "Weak password policy", "Stale password cache"],
      ["job-accounts", "job-network"],
      ["view-overview", "view-collectors"],
    ],
    ["set", [], [], ["view-settings"]],
  ])("%j finds %j, collectors %j, views %j", (query, titles, jobs, views) => {
    const entries = paletteEntries(query, state);
    expect(entries.findings.map((e) => e.group.title)).toEqual(titles);
    expect(entries.collectors.map((e) => e.id)).toEqual(jobs);
    expect(entries.views.map((e) => e.id)).toEqual(views);
  });

  it("orders groups gravest first and counts every place of a group", () => {
    const entries = paletteEntries("o", state);
    expect(entries.findings.map((e) => [e.id, e.group.severity, e.group.count])).toEqual([
      ["finding-0", "critical", 3],
      ["finding-1", "medium", 1],
      ["finding-2", "low", 1],
    ]);
  });

  it("keeps the first 8 of 9 finding groups and the first 5 of 6 collectors", () => {
    const many: DaemonState = {
      findings: Array.from({ length: 9 }, (_, i) => finding({ title: `match ${i}` })),
      jobs: Array.from({ length: 6 }, (_, i) => job(`match_${"abcdef"[i]}`, `Match ${i}`)),
    };
    const entries = paletteEntries("match", many);
    expect(entries.findings.map((e) => e.id)).toEqual([0, 1, 2, 3, 4, 5, 6, 7].map((i) => `finding-${i}`));
    expect(entries.findings.at(-1)?.group.title).toBe("match 7");
    expect(entries.collectors.map((e) => e.id)).toEqual(["a", "b", "c", "d", "e"].map((c) => `job-match_${c}`));
  });

  it.each([
    ["no state", null],
    ["an empty state", {}],
  ])("with %s only the search-all entry and the views remain", (_, data) => {
    expect(entryIds(paletteEntries("view", data))).toEqual(["search-all", "view-overview", "view-review"]);
  });
});

function actionDeps(answer: () => Promise<unknown> = async () => null) {
  const runCollector = vi.fn((_job: string) => answer());
  const api = testStore({ bridge: { runCollector } });
  const close = vi.fn(() => {
    api.store.palette = false;
  });
  const deps: PaletteActionDeps = { api, close };
  api.store.palette = true;
  api.store.view = "overview";
  Object.assign(api.store, { query: "old", severity: "high", host: "win", job: "network" });
  api.store.selected = finding({ title: "open before" });
  return { api, store: api.store, close, runCollector, deps };
}

const filters = (store: ReturnType<typeof actionDeps>["store"]) => ({
  view: store.view,
  query: store.query,
  severity: store.severity,
  host: store.host,
  job: store.job,
  palette: store.palette,
});

describe("palette actions", () => {
  it("search-all shows Findings filtered by the query, keeping host and collector", () => {
    const { store, deps, close } = actionDeps();
    showAllMatching(deps, "port 445");
    expect(filters(store)).toEqual({
      view: "findings",
      query: "port 445",
      severity: null,
      host: "win",
      job: "network",
      palette: false,
    });
    expect(store.selected).toBeNull();
    expect(close).toHaveBeenCalledOnce();
  });

  it.each([
    ["three places", 3, "Open port 445", null],
    ["a single place", 1, "", "Open port 445"],
  ])("a group of %s filters by %j and opens %j in the drawer", (_, count, query, drawer) => {
    const { store, deps } = actionDeps();
    const group = { ...finding({ title: "Open port 445", job: "other", host: "wsl", severity: "low" }), count };
    openFindingGroup(deps, group);
    expect(filters(store)).toEqual({
      view: "findings",
      query,
      severity: null,
      host: "win",
      job: "network",
      palette: false,
    });
    expect(store.selected?.title ?? null).toBe(drawer);
    if (drawer) expect(store.selected).toMatchObject({ job: "other", host: "wsl", count: 1 });
  });

  it("a Go to entry navigates to the view alone", () => {
    const { store, deps } = actionDeps();
    goToView(deps, "collectors");
    expect(filters(store)).toEqual({
      view: "collectors",
      query: "old",
      severity: "high",
      host: "win",
      job: "network",
      palette: false,
    });
    expect(store.selected).toBeNull();
  });

  it.each([
    ["success", async () => ({ queued: true }), "Open ports queued", "ok"],
    [
      "a failure with a message",
      async () => Promise.reject(new Error("VORNA-1 did not answer in time")),
      "VORNA-1 did not answer in time",
      "bad",
    ],
    ["a rejected command text", async () => Promise.reject("unknown collector name"), "unknown collector name", "bad"],
  ])("a collector run closes first, then toasts its %s", async (_, answer, text, tone) => {
    const { store, deps, runCollector } = actionDeps(answer);
    let openWhenRun: boolean | undefined;
    runCollector.mockImplementationOnce(() => {
      openWhenRun = store.palette;
      return answer();
    });
    await runCollectorFromPalette(deps, job("network", "Open ports"));
    expect(openWhenRun).toBe(false);
    expect(runCollector).toHaveBeenCalledWith("network");
    expect(store.toasts.map((t) => [t.text, t.tone])).toEqual([[text, tone]]);
    expect(store.view).toBe("overview");
  });
});

describe("CommandPalette", () => {
  function openPalette(data: DaemonState | null = state) {
    const runCollector = vi.fn(async (_job: string) => null);
    const api = testStore({ bridge: { runCollector } });
    api.store.data = data;
    renderWithStore(() => <CommandPalette />, api);
    api.store.palette = true;
    return { api, store: api.store, runCollector };
  }
  const field = () => screen.getByPlaceholderText("Search findings, collectors, or jump to a view") as HTMLInputElement;
  const highlighted = () => document.querySelector('[cmdk-item][aria-selected="true"]')?.getAttribute("data-value");
  const ids = () => [...document.querySelectorAll("[cmdk-item]")].map((el) => el.getAttribute("data-value"));

  it.each([
    ["to the element that had it", true],
    ["to the main region when that element is gone", false],
  ])("gives the focus back on closing, %s", async (_, keepOpener) => {
    withoutAnimations();
    const api = testStore();
    renderWithStore(
      () => (
        <>
          <main tabindex="-1" />
          <CommandPalette />
        </>
      ),
      api,
    );
    const opener = document.createElement("button");
    document.body.append(opener);
    opener.focus();
    api.store.palette = true;
    await waitFor(() => expect(document.activeElement).toBe(field()));
    if (!keepOpener) opener.remove();
    fireEvent.keyDown(field(), { key: "Escape" });
    try {
      await waitFor(() => expect(document.activeElement).toBe(keepOpener ? opener : document.querySelector("main")));
    } finally {
      opener.remove();
    }
  });

  it("opens with the focus in the query field, the title and the six views", async () => {
    openPalette();
    await waitFor(() => expect(document.activeElement).toBe(field()));
    expect(screen.getByText("Search VORNA-1", { selector: "h2" }).className).toContain("sr-only");
    expect(ids()).toEqual(allViews);
    await waitFor(() => expect(highlighted()).toBe("view-overview"));
  });

  it("highlights the first entry as the entries change and wraps with the arrows", async () => {
    openPalette();
    fireEvent.input(field(), { target: { value: "o" } });
    await waitFor(() => expect(ids()[0]).toBe("search-all"));
    await waitFor(() => expect(highlighted()).toBe("search-all"));
    expect(screen.getByText("Show all findings matching “o”")).toBeTruthy();
    expect(screen.getByText("3 places")).toBeTruthy();
    fireEvent.keyDown(field(), { key: "ArrowUp" });
    expect(highlighted()).toBe("view-collectors");
    fireEvent.keyDown(field(), { key: "ArrowDown" });
    expect(highlighted()).toBe("search-all");
    fireEvent.input(field(), { target: { value: "set" } });
    await waitFor(() => expect(highlighted()).toBe("search-all"));
    fireEvent.keyDown(field(), { key: "ArrowDown" });
    expect(highlighted()).toBe("view-settings");
  });

  it.each([
    {
      what: "the same entries keep the highlight where it was moved",
      next: (data: DaemonState) => data,
      keeps: true,
    },
    {
      what: "other entries start at the first",
      next: (data: DaemonState): DaemonState => ({
        ...data,
        jobs: [...(data.jobs ?? []), job("winrm", "Remote shell")],
      }),
      keeps: false,
    },
  ])("on a new state, $what", async ({ next, keeps }) => {
    const { api } = openPalette();
    fireEvent.input(field(), { target: { value: "i" } });
    await waitFor(() => expect(highlighted()).toBe("search-all"));
    const before = ids();
    const third = before[2] as string;
    fireEvent.keyDown(field(), { key: "ArrowDown" });
    fireEvent.keyDown(field(), { key: "ArrowDown" });
    expect(highlighted()).toBe(third);
    api.store.data = structuredClone(next(state));
    api.store.reads += 1;
    await waitFor(() => expect(ids().length).toBeGreaterThan(0));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(highlighted()).toBe(keeps ? third : "search-all");
  });

  it("Enter on search-all shows the matching findings and empties the query", async () => {
    const { store } = openPalette();
    fireEvent.input(field(), { target: { value: "  port  " } });
    await waitFor(() => expect(highlighted()).toBe("search-all"));
    fireEvent.keyDown(field(), { key: "Enter" });
    expect(store.palette).toBe(false);
    expect(store.view).toBe("findings");
    expect(store.query).toBe("port");
    store.palette = true;
    await waitFor(() => expect(field().value).toBe(""));
  });

  it("Escape closes it and the next opening starts with an empty query", async () => {
    const { store } = openPalette();
    fireEvent.input(field(), { target: { value: "port" } });
    await waitFor(() => expect(ids()[0]).toBe("search-all"));
    fireEvent.keyDown(field(), { key: "Escape" });
    await waitFor(() => expect(store.palette).toBe(false));
    store.palette = true;
    await waitFor(() => expect(field().value).toBe(""));
    expect(ids()).toEqual(allViews);
  });

  it("runs a collector on a press and toasts", async () => {
    const { store, runCollector } = openPalette();
    fireEvent.input(field(), { target: { value: "integrity" } });
    const entry = await waitFor(() => screen.getByText("File integrity"));
    fireEvent.click(entry);
    expect(store.palette).toBe(false);
    await waitFor(() => expect(store.toasts.map((t) => t.text)).toEqual(["File integrity queued"]));
    expect(runCollector).toHaveBeenCalledWith("file_integrity");
  });

  it("without daemon state still offers search-all and the views", async () => {
    openPalette(null);
    fireEvent.input(field(), { target: { value: "find" } });
    await waitFor(() => expect(ids()).toEqual(["search-all", "view-findings"]));
  });
});
