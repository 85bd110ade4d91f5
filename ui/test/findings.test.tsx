import { fireEvent, screen, within } from "@solidjs/testing-library";
import { beforeEach, describe, expect, it } from "vitest";
import type { DaemonState, Finding } from "../src/derive";
import type { UiStoreApi } from "../src/store";
import { FindingDrawer } from "../src/views/findings/FindingDrawer";
import { FindingsView } from "../src/views/findings/FindingsView";
import { withoutAnimations } from "./support/no-animation";
import { renderWithStore, testStore } from "./support/store";

withoutAnimations();

let api: UiStoreApi;
beforeEach(() => {
  api = testStore();
});

function show(data: DaemonState | null, error = "") {
  api.store.data = data;
  api.store.error = error;
  return renderWithStore(
    () => (
      <>
        <FindingsView />
        <FindingDrawer />
      </>
    ),
    api,
  );
}

const finding = (title: string, more: Partial<Finding> = {}): Finding => ({
  title,
  severity: "low",
  job: "ports",
  host: "win",
  ...more,
});
const many = (n: number) => Array.from({ length: n }, (_, i) => finding(`Finding ${i}`));
const rows = () => [...document.querySelectorAll(".card .divide > button.row")] as HTMLElement[];
// Plain queries: role queries over hundreds of row buttons are slow in jsdom.
const buttonNamed = (pattern: RegExp) =>
  ([...document.querySelectorAll("button")] as HTMLElement[]).find((b) => pattern.test(b.textContent ?? "")) ?? null;
const moreButton = () => buttonNamed(/^Show \d+ more$/);
const tally = () => document.querySelector(".tabular.ml-auto")?.textContent;
const field = () => screen.getByRole("textbox", { name: "Filter findings" }) as HTMLInputElement;
const type = (text: string) => fireEvent.input(field(), { target: { value: text } });
const segment = (name: RegExp) => within(screen.getByRole("group", { name: "Severity" })).getByRole("button", { name });
const clearButton = () => buttonNamed(/^Clear filters$/);

describe("pages", () => {
  it("draws 150 rows at a time and starts again at 150 when a filter changes", () => {
    show({ findings: many(327) });
    expect(rows().length).toBe(150);
    expect(moreButton()?.textContent).toBe("Show 150 more");
    fireEvent.click(moreButton() as HTMLElement);
    expect(rows().length).toBe(300);
    expect(moreButton()?.textContent).toBe("Show 27 more");
    fireEvent.click(moreButton() as HTMLElement);
    expect(rows().length).toBe(327);
    expect(moreButton()).toBeNull();
    type("f");
    expect(rows().length).toBe(150);
    expect(tally()).toBe("327 of 327");
  });

  it.each([
    ["the severity", () => (api.store.severity = "low")],
    ["the host", () => (api.store.host = "win")],
    ["the collector", () => (api.store.job = "ports")],
    ["a navigation", () => api.navigate("findings", { query: "finding" })],
  ])("goes back to one page when %s changes", (_, change) => {
    show({ findings: many(400) });
    fireEvent.click(moreButton() as HTMLElement);
    expect(rows().length).toBe(300);
    change();
    expect(rows().length).toBe(150);
  });

  it("fills the rows made out of sight once the next frame is out, each in its place", async () => {
    show({ findings: many(400) });
    const titles = () => rows().map((r) => r.querySelector(".text-label-13")?.textContent ?? null);
    const frame = () =>
      new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve))));
    expect(rows().length).toBe(150);
    expect(titles()[0]).toBe("Finding 0");
    expect(titles()[149]).toBeNull();
    await frame();
    expect(titles()).toEqual(many(150).map((f) => f.title));
    // new rows far down after a filter change wait a frame too
    type("3");
    expect(titles()[0]).toBe("Finding 3");
    await frame();
    expect(titles()).toEqual(
      many(400)
        .filter((f) => f.title.includes("3"))
        .slice(0, 150)
        .map((f) => f.title),
    );
  });

  it("keeps an expanded list through a refresh", () => {
    show({ findings: many(400) });
    fireEvent.click(moreButton() as HTMLElement);
    api.store.data = { findings: many(400) };
    expect(rows().length).toBe(300);
  });
});

describe("empty list", () => {
  it.each([
    ["no data yet", "No findings.", null, ""],
    ["an empty list", "No findings.", { findings: [] }, ""],
    ["an empty list after a failed refresh", "VORNA-1 is not running", { findings: [] }, "VORNA-1 is not running"],
    ["findings that all fail the filters", "Nothing matches these filters.", { findings: many(3) }, "failed"],
  ])("with %s reads %j", (_, text, data, error) => {
    show(data, error);
    if (data?.findings.length) type("nothing like it");
    expect(document.querySelector(".empty")?.textContent).toBe(text);
  });
});

describe("toolbar", () => {
  const mixed = () => [
    finding("a", { severity: "low", job: "updates" }),
    finding("b", { severity: "critical", job: "defender" }),
    finding("c", { severity: "high", job: "accounts", host: "wsl" }),
    finding("d", { severity: "critical", job: "defender" }),
    finding("e", { severity: "info", job: "Zeta" }),
  ];

  it("counts every severity whatever the filters, and shows shown of total", () => {
    show({ findings: mixed() });
    const counts = () =>
      ["All", "Critical", "High", "Medium", "Low"].map((n) => segment(new RegExp(`^${n}`)).textContent);
    const before = counts();
    expect(before).toEqual(["All5", "Critical2", "High1", "Medium0", "Low1"]);
    expect(segment(/^Critical/).querySelector("span")?.className).toContain("text-red-900");
    expect(segment(/^High/).querySelector("span")?.className).toContain("text-gray-700");
    api.store.host = "wsl";
    expect(counts()).toEqual(before);
    expect(tally()).toBe("1 of 5");
    expect(rows().map((r) => r.querySelector(".text-label-13")?.textContent)).toEqual(["c"]);
  });

  it("lists gravest first, the daemon's order among equals", () => {
    show({ findings: mixed() });
    expect(rows().map((r) => r.querySelector(".text-label-13")?.textContent)).toEqual(["b", "d", "c", "a", "e"]);
  });

  it("clears the severity when the chosen item is pressed again, and follows the store", () => {
    show({ findings: mixed() });
    fireEvent.click(segment(/^Critical/));
    expect(api.store.severity).toBe("critical");
    expect(rows().length).toBe(2);
    fireEvent.click(segment(/^Critical/));
    expect(api.store.severity).toBeNull();
    expect(segment(/^All/).getAttribute("data-state")).toBe("on");
    api.store.severity = "high";
    expect(segment(/^High/).getAttribute("data-state")).toBe("on");
    expect(segment(/^All/).getAttribute("data-state")).toBe("off");
  });

  it("lets a query of spaces filter nothing while it still counts as a filter", () => {
    show({ findings: mixed() });
    expect(clearButton()).toBeNull();
    type("   ");
    expect(api.store.query).toBe("   ");
    expect(rows().length).toBe(5);
    expect(clearButton()).toBeTruthy();
    Object.assign(api.store, { severity: "high", host: "wsl", job: "accounts" });
    fireEvent.click(clearButton() as HTMLElement);
    expect(api.store).toMatchObject({ query: "", severity: null, host: "", job: "" });
    expect(field().value).toBe("");
    expect(clearButton()).toBeNull();
  });

  it("offers each collector once, sorted by character code", async () => {
    show({ findings: mixed() });
    const trigger = screen.getByRole("button", { name: "Collector" });
    expect(trigger.className).toContain("w-44");
    expect(screen.getByRole("button", { name: "Host" }).className).toContain("w-36");
    fireEvent.pointerDown(trigger, { button: 0, pointerType: "mouse" });
    const options = await screen.findAllByRole("option");
    expect(options.map((o) => o.textContent)).toEqual(["All collectors", "Zeta", "accounts", "defender", "updates"]);
  });

  it("keeps a collector filter that no finding matches any more", () => {
    show({ findings: mixed() });
    api.store.job = "updates";
    expect(rows().length).toBe(1);
    api.store.data = { findings: mixed().filter((f) => f.job !== "updates") };
    expect(screen.getByRole("button", { name: "Collector" }).textContent).toBe("All collectors");
    expect(document.querySelector(".empty")?.textContent).toBe("Nothing matches these filters.");
    expect(clearButton()).toBeTruthy();
  });
});

describe("rows", () => {
  it("shows title and detail rewritten, with the collector and the host as sent", () => {
    show({
      findings: [
        finding("VORNA saw it", { detail: "reported by VORNA", host: "mac" }),
        finding("No detail", { host: undefined }),
      ],
    });
    const [first, second] = rows();
    expect(within(first as HTMLElement).getByText("VORNA-1 saw it")).toBeTruthy();
    expect(within(first as HTMLElement).getByText("reported by VORNA-1")).toBeTruthy();
    expect([...(first as HTMLElement).querySelectorAll(".tag")].map((t) => t.textContent)).toEqual(["ports", "mac"]);
    expect([...(second as HTMLElement).querySelectorAll(".tag")].map((t) => t.textContent)).toEqual(["ports", ""]);
  });

  it("highlights the very record in selected, not an equal one, and none after a refresh", () => {
    const findings = [finding("a"), finding("a")];
    show({ findings });
    fireEvent.click(rows()[1] as HTMLElement);
    expect(api.store.selected).toBe(findings[1]);
    expect(rows().map((r) => r.classList.contains("bg-gray-100"))).toEqual([false, true]);
    expect(screen.getByRole("dialog")).toBeTruthy();
    api.store.data = { findings: [finding("a"), finding("a")] };
    expect(rows().map((r) => r.classList.contains("bg-gray-100"))).toEqual([false, false]);
    expect(screen.getByRole("dialog")).toBeTruthy();
  });

  it("highlights no row after a refresh that gives the unchanged state back as the same value", async () => {
    const state = { findings: [finding("a"), finding("b")] };
    api = testStore({ bridge: { state: async () => state } });
    show(null);
    await api.refresh();
    fireEvent.click(rows()[1] as HTMLElement);
    expect(rows().map((r) => r.classList.contains("bg-gray-100"))).toEqual([false, true]);
    await api.refresh();
    expect(rows().map((r) => r.classList.contains("bg-gray-100"))).toEqual([false, false]);
    expect(screen.getByRole("dialog")).toBeTruthy();
    // opened again after the refresh, the row is highlighted again
    fireEvent.click(rows()[0] as HTMLElement);
    expect(rows().map((r) => r.classList.contains("bg-gray-100"))).toEqual([true, false]);
  });
});
