import { fireEvent, screen } from "@solidjs/testing-library";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CollectorJob, DaemonState, Finding } from "../src/derive";
import type { UiStoreApi } from "../src/store";
import { OverviewView } from "../src/views/overview/OverviewView";
import { ringCircumference } from "../src/views/overview/values";
import { renderWithStore, testStore } from "./support/store";

const now = 1_800_000_000;
let api: UiStoreApi;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(now * 1000);
  api = testStore();
});
afterEach(() => vi.useRealTimers());

function show(data: DaemonState | null, error = "") {
  api.store.data = data;
  api.store.error = error;
  return renderWithStore(() => <OverviewView />, api);
}

const finding = (title: string, severity: string, more: Partial<Finding> = {}): Finding => ({
  title,
  severity,
  job: "defender",
  host: "win",
  ...more,
});
const card = (title: string) => document.querySelector(`[data-card="${title}"]`) as HTMLElement;
const cardNumber = (title: string) => card(title).children[1] as HTMLElement;
const cardItems = (title: string) =>
  [...card(title).querySelectorAll(".divide > div")].map((row) =>
    [...row.querySelectorAll("span")].map((s) => s.textContent),
  );
const valueArc = () => document.querySelectorAll("svg circle")[1] as SVGCircleElement;

describe("without data", () => {
  it.each([
    ["", "Reading VORNA-1\u2026"],
    ["VORNA-1 did not answer in time", "VORNA-1 did not answer in time"],
  ])("error %j shows only %j", (error, text) => {
    const { container } = show(null, error);
    expect(container.textContent).toBe(text);
    expect(container.querySelector(".empty")).toBeTruthy();
  });
});

describe("score card", () => {
  it("reads a state without security as not scored", () => {
    show({});
    expect(screen.getByRole("img").getAttribute("aria-label")).toBe("Security score unknown");
    expect(valueArc().getAttribute("stroke")).toBe("var(--gray-600)");
    expect(Number(valueArc().getAttribute("stroke-dashoffset"))).toBeCloseTo(ringCircumference);
    expect(document.querySelector(".text-display")?.textContent).toBe("\u2014");
    expect(screen.getByText("Monitoring coverage \u2014%")).toBeTruthy();
    expect(document.querySelector(".pill")).toBeNull();
    expect(screen.getByText("Areas").parentElement?.querySelectorAll(".meter").length).toBe(0);
    expect(screen.queryByText("Biggest gains next")).toBeNull();
    expect(screen.queryByText(/critical finding/)).toBeNull();
  });

  it.each([
    [120, 0, "var(--green-700)", "120"],
    [100, 0, "var(--green-700)", "100"],
    [50, 0.5, "var(--amber-700)", "50"],
    [-5, 1, "var(--red-700)", "-5"],
    [0, 1, "var(--red-700)", "0"],
  ])("score %d leaves %d of the ring open in %s and reads %s", (score, open, colour, text) => {
    show({ security: { score } });
    expect(valueArc().getAttribute("stroke-dasharray")).toMatch(/^276\.46/);
    expect(Number(valueArc().getAttribute("stroke-dashoffset"))).toBeCloseTo(ringCircumference * open);
    expect(valueArc().getAttribute("stroke")).toBe(colour);
    expect(valueArc().getAttribute("class")).toBe("ring-fill");
    expect(screen.getByRole("img").getAttribute("aria-label")).toBe(`Security score ${text}`);
    expect(document.querySelector(".text-display")?.textContent).toBe(text);
  });

  it("shows the grade capitalised and the coverage", () => {
    show({ security: { score: 82, grade: "good", coverage: 87.5 } });
    expect(screen.getByText("Good")).toBeTruthy();
    expect(screen.getByText("Monitoring coverage 87.5%")).toBeTruthy();
  });

  it.each([
    [
      "one point left after the cut",
      [
        [now - 90_000, 70],
        [now - 3_600, 80],
      ],
      null,
      "",
    ],
    [
      "a fall",
      [
        [now - 86_400, 80],
        [now - 60, 77],
      ],
      "-3 in 24 h",
      "pill-high",
    ],
    [
      "a rise",
      [
        [now - 7_200, 70],
        [now - 3_600, 71],
        [now - 60, 73],
      ],
      "+3 in 24 h",
      "pill-ok",
    ],
    [
      "no change",
      [
        [now - 100, 80],
        [now - 50, 80],
      ],
      "0 in 24 h",
      "pill-low",
    ],
    ["no history", undefined, null, ""],
  ])("24-hour change with %s", (_, history, text, tone) => {
    show({ security: { score: 80, history: history as [number, number][] | undefined } });
    const pill = document.querySelector(".pill");
    expect(pill?.textContent ?? null).toBe(text);
    if (text) expect(pill?.className).toBe(`pill ${tone}`);
  });

  it("reads the clock once per state, so the change does not move on by itself", () => {
    const history: [number, number][] = [
      [now - 86_000, 70],
      [now - 60, 75],
    ];
    show({ security: { score: 75, history } });
    expect(document.querySelector(".pill")?.textContent).toBe("+5 in 24 h");
    vi.setSystemTime((now + 1_000) * 1000);
    expect(document.querySelector(".pill")?.textContent).toBe("+5 in 24 h");
    api.store.data = { security: { score: 75, history } };
    expect(document.querySelector(".pill")).toBeNull();
  });

  it("reads the clock again with each reading of the state, also of an unchanged one", async () => {
    const history: [number, number][] = [
      [now - 86_000, 70],
      [now - 60, 75],
    ];
    const state = { security: { score: 75, history } };
    api = testStore({ bridge: { state: async () => state } });
    renderWithStore(() => <OverviewView />, api);
    await api.refresh();
    expect(document.querySelector(".pill")?.textContent).toBe("+5 in 24 h");
    vi.setSystemTime((now + 1_000) * 1000);
    await api.refresh();
    expect(document.querySelector(".pill")).toBeNull();
  });
});

describe("areas", () => {
  it.each([
    [{ name: "Malware", score: 0 }, "0%", "var(--red-700)", "0%"],
    [{ name: "Malware", score: null }, "0%", "var(--gray-600)", "\u2014"],
    [{ name: "Malware" }, "0%", "var(--gray-600)", "\u2014"],
    [{ name: "Malware", score: 80 }, "80%", "var(--green-700)", "80%"],
    [{ name: "Malware", score: 130 }, "100%", "var(--green-700)", "130%"],
    [{ name: "Malware", score: -10 }, "0%", "var(--red-700)", "-10%"],
  ])("%j draws a bar of %s in %s and reads %s", (area, width, colour, text) => {
    show({ security: { areas: [area] } });
    const bar = document.querySelector(".meter > i") as HTMLElement;
    expect(bar.style.width).toBe(width);
    expect(bar.style.background).toBe(colour);
    expect(screen.getByText("Malware").parentElement?.lastElementChild?.textContent).toBe(text);
  });
});

describe("critical banner", () => {
  it.each([
    [1, "1 critical finding need attention"],
    [2, "2 critical findings need attention"],
  ])("%d critical findings read %j", (n, text) => {
    show({ findings: Array.from({ length: n }, (_, i) => finding(`Critical ${i}`, "critical")) });
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.getByText("Most urgent: Critical 0")).toBeTruthy();
  });

  it("leads to the critical findings and keeps the host and collector filters", () => {
    show({ findings: [finding("Open", "critical")] });
    Object.assign(api.store, { query: "x", host: "wsl", job: "ports", severity: "low" });
    fireEvent.click(screen.getByText("1 critical finding need attention"));
    expect(api.store).toMatchObject({ view: "findings", severity: "critical", query: "", host: "wsl", job: "ports" });
  });
});

describe("attention cards", () => {
  it("groups one collector's findings of one title into one item with its places", () => {
    show({
      findings: [
        finding("Same", "critical", { host: "win" }),
        finding("Same", "critical", { host: "wsl" }),
        finding("Same", "critical"),
        finding("Other", "high", { host: undefined }),
      ],
    });
    expect(cardNumber("Critical").textContent).toBe("3");
    expect(cardNumber("Critical").className).toContain("text-red-900");
    expect(cardItems("Critical")).toEqual([["Same", "defender \u00b7 win \u00b7 3 places"]]);
    expect(cardItems("High")).toEqual([["Other", "defender \u00b7 "]]);
    expect(cardNumber("High").className).toContain("text-amber-900");
  });

  it("counts six critical findings and shows the first four groups", () => {
    show({ findings: Array.from({ length: 6 }, (_, i) => finding(`T${i}`, "critical")) });
    expect(cardNumber("Critical").textContent).toBe("6");
    expect(cardItems("Critical").map(([first]) => first)).toEqual(["T0", "T1", "T2", "T3"]);
  });

  it.each([
    ["Critical", "None open", "dot-bad"],
    ["High", "None open", "dot-warn"],
    ["Needs your decision", "Nothing is waiting on you", "dot-run"],
    ["Collectors reporting", "All collectors are fresh", "dot-ok"],
  ])("%s reads %j when empty, with %s", (title, empty, dot) => {
    show({});
    expect(card(title).querySelector(".divide")?.textContent).toBe(empty);
    expect(card(title).querySelector(".dot")?.className).toBe(`dot ${dot}`);
    expect(cardNumber(title).className).not.toMatch(/text-(red|amber)-900/);
  });

  it("counts question groups and proposals and shows three and two of them", () => {
    const questions = [
      { id: "q1", prompt: "P1" },
      { id: "q2", prompt: "P1" },
      ...["P2", "P3", "P4", "P5"].map((prompt, i) => ({ id: `q${i + 3}`, prompt })),
    ];
    const fix = [1, 2, 3, 4].map((n) => ({ id: `fx-0000000${n}`, title: `Fix ${n}`, status: "proposed" }));
    show({ questions, fix });
    expect(cardNumber("Needs your decision").textContent).toBe("9");
    expect(cardItems("Needs your decision")).toEqual([
      ["P1", "Question \u00b7 asked 2 times"],
      ["P2", "Question"],
      ["P3", "Question"],
      ["Fix 1", "Fix proposal \u00b7 proposed"],
      ["Fix 2", "Fix proposal \u00b7 proposed"],
    ]);
  });

  it("shows the collectors that lag, in the daemon's order", () => {
    const fresh: CollectorJob[] = Array.from({ length: 10 }, (_, i) => ({ name: `c${i}`, label: `C${i}`, ts: 5 }));
    const jobs = [...fresh.slice(0, 3), { name: "n", label: "Never ran" }, ...fresh.slice(3)];
    jobs.push({ name: "e", label: "Broken", ts: 5, error: "boom" });
    show({ jobs });
    expect(cardNumber("Collectors reporting").textContent).toBe("10/12");
    expect(card("Collectors reporting").querySelector(".dot")?.className).toBe("dot dot-warn");
    expect(cardItems("Collectors reporting")).toEqual([
      ["Never ran", "Not reporting"],
      ["Broken", "Error"],
    ]);
  });

  it.each([
    ["Show critical", { view: "findings", severity: "critical", query: "" }],
    ["Show high", { view: "findings", severity: "high", query: "" }],
    ["Open review", { view: "review", severity: "medium", query: "kept" }],
    ["Open collectors", { view: "collectors", severity: "medium", query: "kept" }],
  ])("%s navigates to %j and keeps the other filters", (action, expected) => {
    show({});
    Object.assign(api.store, { query: "kept", severity: "medium", host: "win", job: "ports" });
    fireEvent.click(screen.getByRole("button", { name: action }));
    expect(api.store).toMatchObject({ ...expected, host: "win", job: "ports", selected: null });
  });
});

describe("biggest gains next", () => {
  const steps = Array.from({ length: 6 }, (_, i) => ({ severity: "high", title: `Step ${i + 1}`, area: "Malware" }));

  it("lists at most five steps, the first number in blue", () => {
    show({ security: { next_steps: steps } });
    const rows = screen.getByText("Biggest gains next").parentElement?.querySelectorAll("button.row") ?? [];
    expect(rows.length).toBe(5);
    expect(rows[0]?.textContent).toBe("1HighStep 1Malware");
    expect(rows[0]?.firstElementChild?.className).toContain("text-blue-900");
    expect(rows[1]?.firstElementChild?.className).toContain("text-gray-700");
  });

  it("filters the findings by the step's title and keeps the host filter", () => {
    show({ security: { next_steps: steps } });
    Object.assign(api.store, { host: "wsl", severity: "critical" });
    fireEvent.click(screen.getByText("Step 2"));
    expect(api.store).toMatchObject({ view: "findings", query: "Step 2", severity: null, host: "wsl" });
  });
});
