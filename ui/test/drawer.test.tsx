import { fireEvent, screen, waitFor } from "@solidjs/testing-library";
import { beforeEach, describe, expect, it } from "vitest";
import type { Finding, FindingGroup } from "../src/derive";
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

const base: Finding = { title: "Real-time protection is off", job: "defender", severity: "critical" };

function open(record: Finding | FindingGroup) {
  renderWithStore(() => <FindingDrawer />, api);
  api.store.selected = record;
  return screen.getByRole("dialog");
}

function term(name: string): HTMLElement {
  const dt = [...document.querySelectorAll("dt")].find((el) => el.textContent === name);
  return dt?.nextElementSibling as HTMLElement;
}

describe("drawer content", () => {
  it("shows the head, the description and the terms", () => {
    const dialog = open({ ...base, detail: "VORNA saw it", host: "win", category: "malware", where: "HKLM\\x" });
    expect(dialog.querySelector(".pill")?.textContent).toBe("Critical");
    expect(screen.getByRole("heading", { name: base.title })).toBeTruthy();
    expect(dialog.getAttribute("aria-describedby")).toBeTruthy();
    expect(document.getElementById(dialog.getAttribute("aria-describedby") ?? "")?.textContent).toBe("VORNA-1 saw it");
    expect(term("Collector").querySelector(".tag")?.textContent).toBe("defender");
    expect(term("Host").textContent).toBe("Windows");
    expect(term("Category").textContent).toBe("malware");
    expect(term("Location").textContent).toBe("HKLM\\x");
    expect(term("Location").querySelector(".font-mono")).toBeTruthy();
  });

  it.each([
    ["absent", {}, "", "\u2014", "\u2014"],
    ["empty", { host: "", category: "", where: "" }, "", "", "\u2014"],
    ["wsl", { host: "wsl" }, "WSL", "\u2014", "\u2014"],
    ["some other host", { host: "mac", category: "net" }, "mac", "net", "\u2014"],
  ])("reads %s members: host %j, category %j, location %j", (_, members, host, category, location) => {
    open({ ...base, ...members });
    expect(term("Host").textContent).toBe(host);
    expect(term("Category").textContent).toBe(category);
    expect(term("Location").textContent).toBe(location);
  });

  it.each([
    ["no forensics", undefined, null],
    ["an empty list", [], null],
    ["two lines", ["first", "second"], "first\nsecond"],
    ["one line that is not a list", "just text" as unknown as string[], null],
  ])("with %s shows the block %j", (_, forensics, text) => {
    open({ ...base, forensics });
    expect(screen.queryByText("Forensics") !== null).toBe(text !== null);
    expect(document.querySelector("pre")?.textContent ?? null).toBe(text);
  });

  it("opens on a finding group from the palette", () => {
    open({ ...base, count: 1, host: "wsl" });
    expect(term("Host").textContent).toBe("WSL");
  });
});

describe("closing", () => {
  const findings = [base, { ...base, title: "Second" }];

  function showList() {
    api.store.data = { findings };
    renderWithStore(
      () => (
        <>
          <FindingsView />
          <FindingDrawer />
        </>
      ),
      api,
    );
    fireEvent.click(screen.getByText(base.title));
    expect(api.store.selected).toBe(findings[0]);
    return screen.getByRole("dialog");
  }

  it.each([
    ["Escape", (dialog: HTMLElement) => fireEvent.keyDown(dialog, { key: "Escape" })],
    ["the close button", () => fireEvent.click(screen.getByRole("button", { name: "Close" }))],
    [
      "a press outside",
      async () => {
        // The kit listens for presses outside only after the opening has settled.
        await new Promise((resolve) => setTimeout(resolve, 10));
        fireEvent.pointerDown(document.querySelector(".overlay") as Element, { button: 0, pointerType: "mouse" });
      },
    ],
  ])("by %s clears selected, and the same row opens it again", async (_, close) => {
    const dialog = showList();
    await close(dialog);
    await waitFor(() => expect(api.store.selected).toBeNull());
    expect(screen.queryByRole("dialog")).toBeNull();
    fireEvent.click(screen.getByText(base.title));
    expect(screen.getByRole("dialog")).toBeTruthy();
  });

  it("closes with any navigation", () => {
    showList();
    api.navigate("overview");
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("focus after closing", () => {
  // The drawer in a page with its main region, opened with focus on `opener` when given.
  async function openInPage(opener?: HTMLElement) {
    renderWithStore(
      () => (
        <>
          <main tabindex="-1" />
          <FindingDrawer />
        </>
      ),
      api,
    );
    if (opener) {
      document.body.append(opener);
      opener.focus();
    }
    api.store.selected = base;
    const dialog = screen.getByRole("dialog");
    await waitFor(() => expect(dialog.contains(document.activeElement)).toBe(true));
    return dialog;
  }

  it.each([
    ["to the row that opened it", true],
    ["to the page when the opener is gone", false],
  ])("goes back %s, so the keyboard keeps working", async (_, keepOpener) => {
    const opener = document.createElement("button");
    const dialog = await openInPage(opener);
    if (!keepOpener) opener.remove();
    fireEvent.keyDown(dialog, { key: "Escape" });
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await waitFor(() => expect(document.activeElement).toBe(keepOpener ? opener : document.querySelector("main")));
    opener.remove();
  });

  it("is back on the opener as soon as the drawer's content is gone, before the next event", async () => {
    const opener = document.createElement("button");
    await openInPage(opener);
    api.store.selected = null;
    await Promise.resolve();
    expect(document.activeElement).toBe(opener);
    opener.remove();
  });

  it("stays where the palette put it when the palette opened while the drawer was closing", async () => {
    await openInPage();
    const field = document.createElement("input");
    document.body.append(field);
    api.store.selected = null;
    field.focus();
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(document.activeElement).toBe(field);
    field.remove();
  });
});
