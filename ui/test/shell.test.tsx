import { fireEvent, screen, within } from "@solidjs/testing-library";
import { beforeEach, describe, expect, it } from "vitest";
import type { DaemonState } from "../src/derive";
import { App } from "../src/shell/App";
import type { UiStoreApi } from "../src/store";
import { renderWithStore, testStore } from "./support/store";

let api: UiStoreApi;
let store: UiStoreApi["store"];
let navigate: UiStoreApi["navigate"];
let setTheme: UiStoreApi["setTheme"];
let showToast: UiStoreApi["showToast"];

beforeEach(() => {
  api = testStore();
  ({ store, navigate, setTheme, showToast } = api);
  document.documentElement.removeAttribute("data-theme");
});

const renderApp = () => renderWithStore(() => <App />, api);

function entry(name: string) {
  return within(screen.getByRole("navigation", { name: "Sections" }).parentElement as HTMLElement).getByRole("button", {
    name: new RegExp(`^${name}`),
  });
}

describe("Sidebar", () => {
  it("lists the views and marks the current one", () => {
    renderApp();
    const nav = screen.getByRole("navigation", { name: "Sections" });
    expect(
      within(nav)
        .getAllByRole("button")
        .map((b) => b.textContent),
    ).toEqual(["Overview", "Findings", "Collectors", "Review", "Assistant"]);
    expect(entry("Overview").getAttribute("aria-current")).toBe("page");
    fireEvent.click(entry("Settings"));
    expect(store.view).toBe("settings");
    expect(entry("Settings").getAttribute("aria-current")).toBe("page");
    expect(entry("Overview").hasAttribute("aria-current")).toBe(false);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Settings");
  });

  it("shows badges only with data and only when above 0", () => {
    renderApp();
    const badge = (name: string) => entry(name).querySelector("span.text-label-12");
    expect(badge("Findings")).toBeNull();
    store.data = { findings: [], jobs: [], questions: [], fix: [] };
    expect(badge("Findings")).toBeNull();
    expect(badge("Review")).toBeNull();
    const state: DaemonState = {
      findings: [
        { title: "a", job: "x", severity: "critical" },
        { title: "a", job: "x", severity: "critical" },
        { title: "b", job: "x", severity: "high" },
      ],
      jobs: [
        { name: "a", label: "A", ts: 5 },
        { name: "b", label: "B" },
        { name: "c", label: "C", error: "boom" },
        { name: "d", label: "D", ts: 5, stale: true },
      ],
      questions: [
        { id: "1", prompt: "Same?" },
        { id: "2", prompt: "Same?" },
        { id: "3", prompt: "Same?" },
      ],
      fix: [
        { id: "fx-00000001", status: "proposed" },
        { id: "fx-00000002", status: "applied" },
      ],
    };
    store.data = state;
    expect(badge("Findings")?.textContent).toBe("2");
    expect(badge("Findings")?.className).toContain("text-red-900");
    expect(badge("Collectors")?.textContent).toBe("3");
    expect(badge("Collectors")?.className).toContain("text-amber-900");
    expect(badge("Review")?.textContent).toBe("3");
    expect(badge("Review")?.className).toContain("text-blue-900");
    expect(badge("Overview")).toBeNull();
  });

  it.each([
    ["connecting", "dot-run", "Connecting"],
    ["live", "dot-ok", "Monitoring"],
    ["down", "dot-bad", "VORNA-1 unreachable"],
  ] as const)("connection %s shows %s and %s", (daemon, dot, text) => {
    renderApp();
    store.daemon = daemon;
    const line = screen.getByTestId("connection");
    expect(line.textContent).toBe(text);
    expect(line.querySelector(".dot")?.className).toBe(`dot ${dot}`);
  });

  it("keeps the view when its own entry is pressed and renews it otherwise", () => {
    renderApp();
    fireEvent.click(entry("Settings"));
    const first = screen.getByText("Appearance").closest(".anim-rise");
    fireEvent.click(entry("Settings"));
    expect(screen.getByText("Appearance").closest(".anim-rise")).toBe(first);
    store.query = "kept";
    fireEvent.click(entry("Findings"));
    fireEvent.click(entry("Settings"));
    expect(screen.getByText("Appearance").closest(".anim-rise")).not.toBe(first);
    expect(store.query).toBe("kept");
  });
});

describe("AppHeader", () => {
  it.each([
    [{ score: 82 }, "Score 82", "pill-ok"],
    [{ score: 82, state: "verifying" }, "Score 82 · re-checking", "pill-ok"],
    [{ score: 60 }, "Score 60", "pill-high"],
    [{ score: 12.5 }, "Score 12.5", "pill-critical"],
    [{}, "Score ", "pill-ok"],
    [{ score: null, state: "verifying" }, "Score  · re-checking", "pill-ok"],
  ])("score pill for %j reads %j", (security, text, tone) => {
    renderApp();
    store.data = { security };
    const pill = screen.getByTestId("score-pill");
    expect(pill.textContent).toBe(text);
    expect(pill.className).toBe(`pill ${tone}`);
  });

  it.each([[undefined], [null], ["x"], [""], [[]], [[{ score: 82 }]], [5], [0], [true]])(
    "has no score pill for a security of %j, which is no object",
    (security) => {
      renderApp();
      store.data = { security } as DaemonState;
      expect(screen.queryByTestId("score-pill")).toBeNull();
    },
  );

  it("opens the palette from the search look-alike", () => {
    renderApp();
    fireEvent.click(screen.getByRole("button", { name: "Search" }));
    expect(store.palette).toBe(true);
  });

  it("disables the refresh button and spins its icon while loading", () => {
    renderApp();
    const button = screen.getByRole("button", { name: "Refresh now" }) as HTMLButtonElement;
    expect(button.disabled).toBe(false);
    store.loading = true;
    expect(button.disabled).toBe(true);
    expect(button.querySelector("svg")?.getAttribute("class")).toContain("animate-spin");
  });
});

describe("shortcuts", () => {
  const press = (target: EventTarget, init: KeyboardEventInit) => {
    const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
    target.dispatchEvent(event);
    return event;
  };

  it.each([
    [{ key: "k", ctrlKey: true }, true],
    [{ key: "K", ctrlKey: true, shiftKey: true }, true],
    [{ key: "k", metaKey: true }, true],
    [{ key: "k" }, false],
    [{ key: "j", ctrlKey: true }, false],
  ])("%j on the page opens the palette: %s", (init, opens) => {
    renderApp();
    const event = press(document.body, init);
    expect(store.palette).toBe(opens);
    expect(event.defaultPrevented).toBe(opens);
  });

  it("Ctrl K works inside a text field, / does not", () => {
    renderApp();
    const field = document.createElement("input");
    document.body.append(field);
    const slash = press(field, { key: "/" });
    expect(slash.defaultPrevented).toBe(false);
    expect(store.palette).toBe(false);
    const area = document.createElement("textarea");
    document.body.append(area);
    press(area, { key: "/" });
    expect(store.palette).toBe(false);
    press(field, { key: "k", ctrlKey: true });
    expect(store.palette).toBe(true);
    field.remove();
    area.remove();
  });

  it("/ on a button opens the palette and is not typed", () => {
    renderApp();
    const event = press(screen.getByRole("button", { name: "Refresh now" }), { key: "/" });
    expect(event.defaultPrevented).toBe(true);
    expect(store.palette).toBe(true);
  });
});

describe("outage banner", () => {
  const text =
    "VORNA-1 is not answering right now. Showing the last state it reported; monitoring may still be running.";
  it.each([
    ["down", {}, true],
    ["down", null, false],
    ["live", {}, false],
    ["connecting", null, false],
  ] as const)("daemon %s with data %j: shown %s", (daemon, data, shown) => {
    renderApp();
    Object.assign(store, { daemon, data });
    expect(screen.queryByText(text) !== null).toBe(shown);
  });
});

describe("toasts", () => {
  it("shows each toast with the dot of its tone, oldest first", () => {
    renderApp();
    showToast("saved", "ok");
    showToast("failed", "bad");
    showToast("note");
    const toasts = screen.getAllByRole("status");
    expect(toasts.map((t) => t.textContent)).toEqual(["saved", "failed", "note"]);
    expect(toasts.map((t) => t.querySelector(".dot")?.className)).toEqual([
      "dot mt-1.5 dot-ok",
      "dot mt-1.5 dot-bad",
      "dot mt-1.5 dot-run",
    ]);
  });
});

describe("SettingsView", () => {
  it("shows its four sections with their fixed texts", () => {
    renderApp();
    navigate("settings");
    expect(screen.getAllByRole("heading", { level: 2 }).map((h) => h.textContent)).toEqual([
      "Appearance",
      "Notifications",
      "How this app works",
      "Shortcuts",
    ]);
    expect(screen.getByText("Ctrl K  or  /", { normalizer: (s) => s })).toBeTruthy();
    expect(screen.getByText("127.0.0.1 only, through the app's own commands")).toBeTruthy();
  });

  it("sets the theme and keeps it when the chosen item is pressed again", () => {
    renderApp();
    setTheme("auto");
    navigate("settings");
    const group = screen.getByRole("group", { name: "Theme" });
    const item = (name: string) => within(group).getByRole("button", { name });
    expect(item("Automatic").getAttribute("data-state")).toBe("on");
    fireEvent.click(item("Dark"));
    expect(store.theme).toBe("dark");
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    fireEvent.click(item("Dark"));
    expect(store.theme).toBe("dark");
    expect(item("Dark").getAttribute("data-state")).toBe("on");
    fireEvent.click(item("Automatic"));
    expect(document.documentElement.hasAttribute("data-theme")).toBe(false);
    expect(localStorage.getItem("vorna.theme")).toBe("auto");
  });
});

describe("content box", () => {
  it("shows the Overview at start and the view of each key", () => {
    renderApp();
    const box = () => document.querySelector("main .anim-rise") as HTMLElement;
    expect(box().textContent).toBe("Reading VORNA-1\u2026");
    navigate("findings");
    expect(within(box()).getByRole("textbox", { name: "Filter findings" })).toBeTruthy();
  });
});
