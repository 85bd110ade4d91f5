import { fireEvent, screen } from "@solidjs/testing-library";
import { describe, expect, it, vi } from "vitest";
import { AssistantView } from "../src/views/assistant/AssistantView";
import { deferred, settle, type Deferred } from "./support/deferred";
import { renderWithStore, testStore } from "./support/store";

function setup() {
  const calls: Deferred<unknown>[] = [];
  const held = () => {
    const d = deferred();
    calls.push(d);
    return d.promise;
  };
  const ask = vi.fn((_question: string) => held());
  const scoreCoach = vi.fn(() => held());
  const state = vi.fn(() => new Promise(() => {}));
  const api = testStore({ bridge: { ask, scoreCoach, state } });
  renderWithStore(() => <AssistantView />, api);
  const field = screen.getByRole("textbox", { name: "Question" }) as HTMLInputElement;
  const askButton = screen.getByRole("button", { name: "Ask" }) as HTMLButtonElement;
  const type = (text: string) => fireEvent.input(field, { target: { value: text } });
  const answerCard = () => document.querySelector<HTMLElement>("[data-answer]");
  const toasts = () => api.store.toasts.map((t) => [t.text, t.tone]);
  return { api, calls, ask, scoreCoach, state, field, askButton, type, answerCard, toasts };
}

describe("AssistantView", () => {
  it("shows the heading, the lead text, the suggestions and a capped field", () => {
    const { field } = setup();
    expect(screen.getByRole("heading", { name: "Ask VORNA-1" }).className).toContain("text-heading-24");
    expect(screen.getByText(/It reads; it never acts on what it says\.$/)).toBeTruthy();
    const small = [...document.querySelectorAll("button.btn-sm")].map((b) => b.textContent);
    expect(small).toEqual(["What needs me?", "What's my score?", "What changed today?", "How do I raise my score?"]);
    expect(field.maxLength).toBe(4000);
    expect(field.placeholder).toBe("Ask anything about this machine");
  });

  it.each([
    ["empty", ""],
    ["spaces only", "   \t "],
  ])("with a field that is %s, Ask is disabled and Enter sends nothing", (_, text) => {
    const { ask, askButton, field, type } = setup();
    type(text);
    expect(askButton.disabled).toBe(true);
    fireEvent.submit(field.form as HTMLFormElement);
    expect(ask).not.toHaveBeenCalled();
  });

  it("sends the question untrimmed, shows Thinking… and keeps the question in the field", async () => {
    const { ask, askButton, calls, field, type, answerCard } = setup();
    type("  what about ports?  ");
    const submitted = fireEvent.submit(field.form as HTMLFormElement);
    expect(submitted).toBe(false);
    expect(ask).toHaveBeenCalledWith("  what about ports?  ");
    expect(screen.getByText("Thinking…")).toBeTruthy();
    expect(askButton.disabled).toBe(true);
    expect([...document.querySelectorAll<HTMLButtonElement>("button.btn-sm")].every((b) => b.disabled)).toBe(true);
    calls[0]?.resolve({ answer: "Line one\nLine two", source: "collector ports" });
    await settle();
    expect(screen.queryByText("Thinking…")).toBeNull();
    expect(answerCard()?.firstElementChild?.textContent).toBe("Line one\nLine two");
    expect(answerCard()?.firstElementChild?.className).toContain("whitespace-pre-wrap");
    expect(field.value).toBe("  what about ports?  ");
  });

  it("a suggestion fills the field and asks it", async () => {
    const { ask, calls, field } = setup();
    fireEvent.click(screen.getByRole("button", { name: "What's my score?" }));
    expect(field.value).toBe("What's my score?");
    expect(ask).toHaveBeenCalledWith("What's my score?");
    expect(screen.getByText("Thinking…")).toBeTruthy();
    calls[0]?.resolve({ answer: "93" });
    await settle();
    expect(screen.queryByText("Thinking…")).toBeNull();
  });

  it.each([
    { what: "answer and source", reply: { answer: "A", source: "S", message: "M" }, shown: ["A", "S"] },
    { what: "only a message", reply: { message: "M" }, shown: ["M", null] },
    { what: "an empty answer beside a message", reply: { answer: "", message: "M" }, shown: null },
    { what: "a null answer beside a message", reply: { answer: null, message: "M" }, shown: ["M", null] },
    { what: "an empty object", reply: {}, shown: null },
    { what: "a reply that is not an object", reply: "text", shown: null },
    { what: "no body", reply: null, shown: null },
  ])("reads a reply with $what", async ({ reply, shown }) => {
    const { calls, type, field, answerCard, toasts } = setup();
    type("q");
    fireEvent.submit(field.form as HTMLFormElement);
    calls[0]?.resolve(reply);
    await settle();
    const card = answerCard();
    expect(card ? [card.children[0]?.textContent, card.children[1]?.textContent ?? null] : null).toEqual(shown);
    expect(toasts()).toEqual([]);
  });

  it.each([
    [
      "with its fixed source line",
      { answer: "1. Do this", source: "ignored" },
      ["1. Do this", "score plan · deterministic"],
    ],
    ["not at all when empty", { message: "only" }, null],
  ])("shows the score plan %s", async (_, reply, shown) => {
    const { calls, scoreCoach, answerCard } = setup();
    fireEvent.click(screen.getByRole("button", { name: "How do I raise my score?" }));
    expect(scoreCoach).toHaveBeenCalledTimes(1);
    expect(screen.getByText("Thinking…")).toBeTruthy();
    calls[0]?.resolve(reply);
    await settle();
    const card = answerCard();
    expect(card ? [card.children[0]?.textContent, card.children[1]?.textContent] : null).toEqual(shown);
  });

  it("a failure empties the earlier answer and shows a bad toast; asking again works", async () => {
    const { calls, ask, type, field, answerCard, toasts, askButton } = setup();
    type("first");
    fireEvent.submit(field.form as HTMLFormElement);
    calls[0]?.resolve({ answer: "Earlier" });
    await settle();
    expect(answerCard()).not.toBeNull();
    fireEvent.click(askButton);
    expect(answerCard()).toBeNull();
    calls[1]?.reject("VORNA-1 did not answer in time");
    await settle();
    expect(answerCard()).toBeNull();
    expect(toasts()).toEqual([["VORNA-1 did not answer in time", "bad"]]);
    expect(askButton.disabled).toBe(false);
    fireEvent.click(screen.getByRole("button", { name: "How do I raise my score?" }));
    calls[2]?.reject(new Error("VORNA-1 refused: busy (HTTP 503)"));
    await settle();
    expect(toasts().at(-1)).toEqual(["VORNA-1 refused: busy (HTTP 503)", "bad"]);
    expect(ask).toHaveBeenCalledTimes(2);
  });
});
