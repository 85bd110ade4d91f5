// A refresh changes what is shown, not where the user is: the focused control, an open list and its
// highlighted option stay through a new state whose records are all fresh objects; where the focused
// control really goes, the focus lands on a sensible place, never on the page body.
import { fireEvent, screen, waitFor, within } from "@solidjs/testing-library";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CollectorJob, DaemonState, Finding, FixProposal, Question } from "../src/derive";
import type { UiStoreApi } from "../src/store";
import { CollectorsView } from "../src/views/collectors/CollectorsView";
import { FindingsView } from "../src/views/findings/FindingsView";
import { OverviewView } from "../src/views/overview/OverviewView";
import { ReviewView } from "../src/views/review/ReviewView";
import { withoutAnimations } from "./support/no-animation";
import { renderWithStore, testStore } from "./support/store";

withoutAnimations();

const now = 1_700_000_000;
let api: UiStoreApi;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(now * 1000);
  api = testStore();
});
afterEach(() => vi.useRealTimers());

/** The view beside a heading like the shell's, which takes the focus when nothing nearer can. */
function show(view: () => ReturnType<typeof FindingsView>, data: DaemonState) {
  api.store.data = data;
  return renderWithStore(
    () => (
      <>
        <h1 tabindex="-1">View</h1>
        {view()}
      </>
    ),
    api,
  );
}

/** A new state as a pulse brings it: every record a fresh object. */
function refresh(data: DaemonState) {
  api.store.data = structuredClone(data);
  api.store.reads += 1;
}

const finding = (title: string, severity: string, job: string): Finding => ({
  title,
  severity,
  job,
  host: "win",
});
const findings: Finding[] = [
  finding("Open port 445", "critical", "network"),
  finding("Weak password policy", "high", "accounts"),
  finding("Stale cache", "low", "accounts"),
];
const jobs: CollectorJob[] = [
  { name: "accounts", label: "Password audit", ts: now - 60, interval: 900 },
  { name: "network", label: "Open ports", ts: now - 120, interval: 900 },
];
const question = (id: string, prompt: string): Question => ({ id, prompt, severity: "high" });
const proposal = (id: string, status = "proposed"): FixProposal => ({ id, title: `Fix ${id}`, status });

const focused = () => document.activeElement as HTMLElement;
const heading = () => document.querySelector("h1") as HTMLElement;

describe("the Findings toolbar", () => {
  const segment = (name: RegExp) =>
    within(screen.getByRole("group", { name: "Severity" })).getByRole("button", { name });

  it("keeps the focused severity toggle, with its new count, and the arrow keys move on", () => {
    const data = { findings };
    show(() => <FindingsView />, data);
    const high = segment(/^High/);
    high.focus();
    fireEvent.focusIn(high);
    refresh({ findings: [...findings, finding("Second high", "high", "network")] });
    expect(focused()).toBe(high);
    expect(high.textContent).toBe("High2");
    fireEvent.keyDown(high, { key: "ArrowRight" });
    expect(focused().textContent).toBe("Medium0");
  });

  it("keeps the collector list open with its highlighted option", async () => {
    const data = { findings };
    show(() => <FindingsView />, data);
    const trigger = screen.getByRole("button", { name: "Collector" });
    fireEvent.pointerDown(trigger, { button: 0, pointerType: "mouse" });
    const network = await screen.findByRole("option", { name: "network" });
    network.focus();
    fireEvent.focusIn(network);
    refresh(data);
    await Promise.resolve();
    expect(screen.getByRole("listbox")).toBeTruthy();
    expect(screen.getByRole("option", { name: "network" })).toBe(network);
    expect(focused()).toBe(network);
  });

  it("puts the focus in the filter field when Clear filters goes with its press", async () => {
    api.store.query = "port";
    show(() => <FindingsView />, { findings });
    const clear = screen.getByRole("button", { name: "Clear filters" });
    clear.focus();
    fireEvent.click(clear);
    await Promise.resolve();
    expect(screen.queryByRole("button", { name: "Clear filters" })).toBeNull();
    expect(focused()).toBe(screen.getByRole("textbox", { name: "Filter findings" }));
  });
});

describe("the Collectors rows", () => {
  const runButton = (name: string) =>
    within(document.querySelector(`[data-collector="${name}"]`) as HTMLElement).getByRole("button");

  it("keep the focused Run button while the line under the label follows the state", () => {
    show(() => <CollectorsView />, { jobs });
    const run = runButton("network");
    run.focus();
    vi.setSystemTime((now + 3600) * 1000);
    refresh({ jobs });
    expect(focused()).toBe(run);
    expect(document.querySelector('[data-collector="network"] .text-copy-13')?.textContent).toBe(
      "Fresh · 1h ago · every 15 min",
    );
  });

  it("keep the focus on a Run button whose row moves to another place", async () => {
    show(() => <CollectorsView />, { jobs });
    const run = runButton("accounts");
    run.focus();
    refresh({ jobs: jobs.map((job) => (job.name === "accounts" ? { ...job, error: "access denied" } : job)) });
    await Promise.resolve();
    expect([...document.querySelectorAll("[data-collector]")].map((row) => row.getAttribute("data-collector"))).toEqual(
      ["accounts", "network"],
    );
    expect(focused()).toBe(run);
  });

  it("give the focus to the view's heading when the focused collector is gone", async () => {
    show(() => <CollectorsView />, { jobs });
    runButton("network").focus();
    refresh({ jobs: jobs.filter((job) => job.name !== "network") });
    await Promise.resolve();
    expect(document.querySelector('[data-collector="network"]')).toBeNull();
    expect(focused()).toBe(heading());
  });
});

describe("the Review cards", () => {
  const data: DaemonState = {
    questions: [question("q1", "Is the backup expected?"), question("q2", "Is the tunnel yours?")],
    fix: [proposal("fx-1"), proposal("fx-2", "draft_failed")],
  };
  const buttonIn = (selector: string, name: string) =>
    within(document.querySelector(selector) as HTMLElement).getByRole("button", { name });

  it.each([
    ["an answer button", '[data-question-group="Is the tunnel yours?"]', "No"],
    ["a decision button", '[data-proposal="fx-2"]', "Retry draft"],
  ])("keep the focus on %s", (_, selector, name) => {
    show(() => <ReviewView />, data);
    const button = buttonIn(selector, name);
    button.focus();
    refresh(data);
    expect(focused()).toBe(button);
  });

  it.each([
    ["one of two", [question("q1", "Is the backup expected?")]],
    ["the last", []],
  ])("give the focus to the section's heading when the focused group, %s, is gone", async (_, questions) => {
    show(() => <ReviewView />, data);
    buttonIn('[data-question-group="Is the tunnel yours?"]', "No").focus();
    refresh({ ...data, questions });
    await Promise.resolve();
    expect(focused()).toBe(screen.getByRole("heading", { name: "Questions" }));
  });
});

describe("the confirmation bar of a group", () => {
  it("takes the focus from the pressed answer button and gives it back on Cancel", async () => {
    show(() => <ReviewView />, {
      questions: [question("q1", "Is the backup expected?"), question("q2", "Is the backup expected?")],
    });
    const group = document.querySelector('[data-question-group="Is the backup expected?"]') as HTMLElement;
    const no = within(group).getByRole("button", { name: "No" });
    no.focus();
    fireEvent.click(no);
    await Promise.resolve();
    expect(focused()).toBe(within(group).getByRole("button", { name: "Answer no for 2" }));
    fireEvent.click(within(group).getByRole("button", { name: "Cancel" }));
    await Promise.resolve();
    expect(focused()).toBe(within(group).getByRole("button", { name: "Yes" }));
  });
});

describe("the Overview", () => {
  const data: DaemonState = {
    findings,
    security: {
      score: 80,
      next_steps: [
        { title: "Close port 445", severity: "critical", area: "Network" },
        { title: "Require long passwords", severity: "high", area: "Accounts" },
      ],
    },
  };

  it("keeps the focused next step and the focused card link", () => {
    show(() => <OverviewView />, data);
    const step = screen.getByRole("button", { name: /Require long passwords/ });
    step.focus();
    refresh(data);
    expect(focused()).toBe(step);
    const link = screen.getByRole("button", { name: "Show high" });
    link.focus();
    refresh(data);
    expect(focused()).toBe(link);
  });
});

describe("the Findings rows", () => {
  const row = (title: RegExp) => screen.getByRole("button", { name: title });

  it.each([
    {
      what: "the row now in its place",
      next: findings,
      want: () => row(/Weak password policy/),
    },
    {
      what: "the last row when the list got shorter",
      next: findings.slice(0, 1),
      want: () => row(/Open port 445/),
    },
    {
      what: "the filter field when no row is left",
      next: [],
      want: () => screen.getByRole("textbox", { name: "Filter findings" }),
    },
  ])("hand the focus of a row drawn anew to $what", async ({ next, want }) => {
    show(() => <FindingsView />, { findings });
    row(/Weak password policy/).focus();
    refresh({ findings: next });
    await Promise.resolve();
    expect(focused()).toBe(want());
  });

  it("keep no highlight after a refresh, as every record is replaced", async () => {
    show(() => <FindingsView />, { findings });
    const row = screen.getByRole("button", { name: /Weak password policy/ });
    fireEvent.click(row);
    await waitFor(() => expect(row.className).toContain("bg-gray-100"));
    refresh({ findings });
    await waitFor(() => expect(document.querySelectorAll(".card .divide > button.row.bg-gray-100").length).toBe(0));
  });
});

describe("keyedItems", () => {
  it("tells repeated keys apart by their place among their equals, in order", async () => {
    const { keyedItems } = await import("../src/widgets/Keyed");
    const items = [{ k: "a" }, { k: "b" }, { k: "a" }, { k: "a\u00001" }, { k: "a" }];
    const keyed = keyedItems(items, (item) => item.k);
    expect([...keyed.values()]).toEqual(items);
    expect(new Set(keyed.keys()).size).toBe(items.length);
  });
});
