import { fireEvent, screen, within } from "@solidjs/testing-library";
import { describe, expect, it, vi } from "vitest";
import type { CommandTable } from "../src/bridge";
import type { DaemonState, FixProposal, Question } from "../src/derive";
import { ReviewView } from "../src/views/review/ReviewView";
import { deferred, settle, type Deferred } from "./support/deferred";
import { renderWithStore, testStore } from "./support/store";

/** A daemon whose answers and decisions the test settles one by one; state gives back `data`. */
function setup(data: DaemonState, refreshed?: () => Promise<unknown>) {
  const answers: Deferred<unknown>[] = [];
  const decisions: Deferred<unknown>[] = [];
  const answer = vi.fn((_id: string, _choice: string) => {
    const d = deferred();
    answers.push(d);
    return d.promise;
  });
  const decideFix = vi.fn((..._args: unknown[]) => {
    const d = deferred();
    decisions.push(d);
    return d.promise;
  });
  const state = vi.fn(refreshed ?? (async () => data));
  const api = testStore({ bridge: { answer, decideFix, state } as Partial<CommandTable> });
  api.store.data = data;
  renderWithStore(() => <ReviewView />, api);
  const toasts = () => api.store.toasts.map((t) => [t.text, t.tone]);
  return { api, answers, decisions, answer, decideFix, state, toasts };
}

const group = (prompt: string) =>
  document.querySelector<HTMLElement>(`[data-question-group="${prompt}"]`) as HTMLElement;
const buttonsOf = (el: HTMLElement) => within(el).queryAllByRole("button") as HTMLButtonElement[];
const labels = (el: HTMLElement) => buttonsOf(el).map((b) => b.textContent);
const press = (el: HTMLElement, name: string) => fireEvent.click(within(el).getByRole("button", { name }));
const allButtons = () => screen.queryAllByRole("button") as HTMLButtonElement[];

const q = (id: string, prompt?: string, more: Partial<Question> = {}): Question => ({ id, prompt, ...more });

describe("ReviewView questions", () => {
  it("shows the empty texts without questions or proposals", () => {
    setup({});
    expect(screen.getByText("No questions are waiting.").className).toContain("card empty");
    expect(screen.getByText("No fix proposals.").className).toContain("card empty");
  });

  it("shows a group's pill, size, prompt and the first question's answer texts", () => {
    setup({
      questions: [
        q("a", "Is the backup expected?", { severity: "high", yes: "my backup job", no: "" }),
        q("b", "Is the backup expected?", { severity: "critical", yes: "other", no: "other no" }),
        q("c", "", { yes: "" }),
        q("d"),
      ],
    });
    const backup = group("Is the backup expected?");
    expect(backup.querySelector(".pill")?.textContent).toBe("High");
    expect(within(backup).getByText("asked about 2 items")).toBeTruthy();
    expect(labels(backup)).toEqual(["Yes · my backup job", "No"]);
    const unnamed = group("A question from VORNA-1");
    expect(unnamed.querySelector(".pill")?.className).toContain("pill-low");
    expect(unnamed.querySelector(".pill")?.textContent).toBe("Low");
    expect(labels(unnamed)).toEqual(["Yes", "No"]);
  });

  it("answers a group of one at once, toasts and refreshes", async () => {
    const { answers, answer, state, toasts } = setup({ questions: [q("q1", "Single?")] });
    press(group("Single?"), "Yes");
    expect(answer.mock.calls).toEqual([["q1", "yes"]]);
    expect(allButtons().every((b) => b.disabled)).toBe(true);
    answers[0]?.resolve(null);
    await settle();
    expect(toasts()).toEqual([["Answer recorded", "ok"]]);
    expect(state).toHaveBeenCalledTimes(1);
    expect(allButtons().some((b) => b.disabled)).toBe(false);
  });

  it("stays busy until the refresh after the answers has ended", async () => {
    const refreshing = deferred();
    const { answers, state } = setup({ questions: [q("q1", "Single?")] }, () => refreshing.promise);
    press(group("Single?"), "No");
    answers[0]?.resolve(null);
    await settle();
    expect(state).toHaveBeenCalledTimes(1);
    expect(allButtons().every((b) => b.disabled)).toBe(true);
    refreshing.resolve({ questions: [] });
    await settle();
    expect(screen.getByText("No questions are waiting.")).toBeTruthy();
  });

  it("asks to confirm a group of three, then sends the answers one after another", async () => {
    const { answers, answer, state, toasts } = setup({
      questions: [q("q1", "Many?"), q("other", "Other?"), q("q2", "Many?"), q("q3", "Many?")],
    });
    press(group("Many?"), "No");
    expect(answer).not.toHaveBeenCalled();
    expect(group("Many?").textContent).toContain("Answer no for all 3 items?");
    expect(group("Many?").querySelector("b")?.textContent).toBe("no");
    expect(labels(group("Many?"))).toEqual(["Answer no for 3", "Cancel"]);
    press(group("Many?"), "Answer no for 3");
    expect(labels(group("Many?"))).toEqual(["Yes", "No"]);
    for (const [i] of ["q1", "q2", "q3"].entries()) {
      expect(answer.mock.calls.map((c) => c[0])).toEqual(["q1", "q2", "q3"].slice(0, i + 1));
      answers[i]?.resolve({});
      await settle();
    }
    expect(answer.mock.calls.every((c) => c[1] === "no")).toBe(true);
    expect(toasts()).toEqual([["Answer recorded for 3 questions", "ok"]]);
    expect(state).toHaveBeenCalledTimes(1);
  });

  it("stops at the first failure: later answers unsent, a bad toast, no refresh", async () => {
    const { answers, answer, state, toasts } = setup({
      questions: ["q1", "q2", "q3", "q4"].map((id) => q(id, "Four?")),
    });
    press(group("Four?"), "Yes");
    press(group("Four?"), "Answer yes for 4");
    answers[0]?.resolve(null);
    await settle();
    answers[1]?.reject("VORNA-1 refused: no open question with that id (HTTP 404)");
    await settle();
    expect(answer.mock.calls.map((c) => c[0])).toEqual(["q1", "q2"]);
    expect(toasts()).toEqual([["VORNA-1 refused: no open question with that id (HTTP 404)", "bad"]]);
    expect(state).not.toHaveBeenCalled();
    expect(allButtons().some((b) => b.disabled)).toBe(false);
  });

  it("holds one confirmation: it moves between groups, goes with Cancel or a single answer", async () => {
    const { answers } = setup({
      questions: [q("a1", "A?"), q("a2", "A?"), q("b1", "B?"), q("b2", "B?"), q("c1", "C?")],
    });
    press(group("A?"), "Yes");
    expect(labels(group("A?"))).toEqual(["Answer yes for 2", "Cancel"]);
    press(group("B?"), "No");
    expect(labels(group("A?"))).toEqual(["Yes", "No"]);
    expect(labels(group("B?"))).toEqual(["Answer no for 2", "Cancel"]);
    press(group("B?"), "Cancel");
    expect(labels(group("B?"))).toEqual(["Yes", "No"]);
    press(group("A?"), "No");
    press(group("C?"), "Yes");
    expect(labels(group("A?"))).toEqual(["Yes", "No"]);
    answers[0]?.resolve(null);
    await settle();
  });

  it("keeps a confirmation across a refresh while its group exists, and shows it again when it returns", () => {
    const { api } = setup({ questions: [q("a1", "A?"), q("a2", "A?")] });
    press(group("A?"), "Yes");
    api.store.data = { questions: [q("a1", "A?"), q("a2", "A?"), q("a3", "A?")] };
    expect(labels(group("A?"))).toEqual(["Answer yes for 3", "Cancel"]);
    api.store.data = { questions: [] };
    expect(screen.getByText("No questions are waiting.")).toBeTruthy();
    api.store.data = { questions: [q("a4", "A?"), q("a5", "A?")] };
    expect(labels(group("A?"))).toEqual(["Answer yes for 2", "Cancel"]);
  });
});

describe("ReviewView fix proposals", () => {
  const proposal = (status: string, more: Partial<FixProposal> = {}): FixProposal => ({
    id: "fx-0a1b2c3d",
    title: "Turn protection on",
    status,
    ...more,
  });
  const card = () => document.querySelector<HTMLElement>("[data-proposal]") as HTMLElement;

  it.each([
    ["proposed", ["Approve investigation", "Reject"]],
    ["draft_failed", ["Retry draft", "Reject"]],
    ["drafting", ["Reject"]],
    ["applied", ["Reject"]],
  ])("status %s offers %j", (status, offered) => {
    setup({ fix: [proposal(status)] });
    expect(labels(card())).toEqual(offered);
    expect(card().querySelector(".pill-info")?.textContent).toBe(status);
    expect(card().querySelector(".tag")?.textContent).toBe("fx-0a1b2c3d");
  });

  it("shows the problem and the draft failure only when they are not empty", () => {
    setup({
      fix: [
        proposal("draft_failed", { id: "fx-00000001", problem: "SSH takes passwords.", generation_error: "no access" }),
        proposal("proposed", { id: "fx-00000002", problem: "", generation_error: "" }),
      ],
    });
    const [first, second] = [...document.querySelectorAll<HTMLElement>("[data-proposal]")];
    expect(first?.textContent).toContain("SSH takes passwords.");
    expect(within(first as HTMLElement).getByText("Draft failed: no access").className).toContain("text-red-900");
    expect(second?.querySelectorAll(".text-copy-13").length).toBe(0);
  });

  it.each([
    ["the reply's message", { message: "Approved: Turn protection on." }, "Approved: Turn protection on."],
    ["no message", { ok: true }, "Decision recorded"],
    ["a reply that is not an object", null, "Decision recorded"],
    ["a text reply", "done", "Decision recorded"],
  ])("a decision with %s toasts it, then refreshes", async (_, reply, text) => {
    const { decisions, decideFix, state, toasts } = setup({ fix: [proposal("proposed")], questions: [q("x", "X?")] });
    press(card(), "Approve investigation");
    expect(decideFix.mock.calls).toEqual([["fx-0a1b2c3d", "approve"]]);
    expect(allButtons().every((b) => b.disabled)).toBe(true);
    decisions[0]?.resolve(reply);
    await settle();
    expect(toasts()).toEqual([[text, "ok"]]);
    expect(state).toHaveBeenCalledTimes(1);
    expect(allButtons().some((b) => b.disabled)).toBe(false);
  });

  it("a failed decision toasts the failure, refreshes nothing and frees the buttons", async () => {
    const { decisions, decideFix, state, toasts } = setup({ fix: [proposal("draft_failed")] });
    press(card(), "Retry draft");
    press(card(), "Reject");
    expect(decideFix.mock.calls).toEqual([["fx-0a1b2c3d", "retry"]]);
    decisions[0]?.reject(new Error("VORNA-1 is not running (nothing answers on the loopback port)"));
    await settle();
    expect(toasts()).toEqual([["VORNA-1 is not running (nothing answers on the loopback port)", "bad"]]);
    expect(state).not.toHaveBeenCalled();
    expect(allButtons().some((b) => b.disabled)).toBe(false);
  });
});
