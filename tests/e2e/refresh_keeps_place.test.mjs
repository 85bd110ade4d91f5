// A pulse-driven refresh in the real window changes what is shown, not where the user is: the
// focused toggle, "Run" button and answer button keep the focus (and the keys keep working), an
// open collector list stays open on its highlighted option, and the palette keeps its highlight.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { OUT, showView, startApp, startDaemon, until } from "./harness.mjs";

const scorePill = (page) =>
  page.evaluate(() => document.querySelector('[data-testid="score-pill"]')?.textContent ?? "");

// Marks the focused element, so the same element can be told from a new one drawn in its place.
const markFocused = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return null;
    el.dataset.e2eMark = "focused";
    return el.textContent;
  });
const focusedIsMarked = (page) =>
  page.evaluate(() => document.activeElement?.getAttribute("data-e2e-mark") === "focused");
const focusedText = (page) => page.evaluate(() => document.activeElement?.textContent ?? "");

describe("a pulse-driven refresh keeps the user's place", () => {
  let daemon;
  let app;
  let page;
  let drop = true;

  // One evolution step of the daemon: its pulse brings a new state, whose score the header shows.
  async function pulseRefresh() {
    const before = await scorePill(page);
    await daemon.step(drop ? "score-drop" : "score-rise");
    drop = !drop;
    await until(async () => (await scorePill(page)) !== before, { what: "the refresh after a pulse" });
    // whatever the refresh redraws is drawn by the next frame
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50))));
  }

  async function go(label, ready) {
    assert.ok(await showView(page, label), `no entry ${label}`);
    await page.waitForSelector(ready);
  }

  async function shoot(name) {
    for (const theme of ["light", "dark"]) {
      await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
      await new Promise((resolve) => setTimeout(resolve, 250));
      await page.screenshot({ path: path.join(OUT, `place-${name}-${theme}.png`) });
    }
    await page.evaluate(() => document.documentElement.removeAttribute("data-theme"));
  }

  before(async () => {
    daemon = await startDaemon();
    app = await startApp(daemon);
    page = app.page;
    await until(async () => (await scorePill(page)) !== "", { what: "the first state" });
  });

  after(async () => {
    await app?.stop();
    await daemon?.stop();
  });

  test("a focused severity toggle keeps the focus, and the arrow keys move on", async () => {
    await go("Findings", '[aria-label="Severity"]');
    await page.focus('[aria-label="Severity"] button:nth-child(3)');
    assert.match(await markFocused(page), /^High\d+$/);
    await pulseRefresh();
    assert.ok(await focusedIsMarked(page), `the focus is on ${await focusedText(page)}`);
    await page.keyboard.press("ArrowRight");
    assert.match(await focusedText(page), /^Medium\d+$/);
    await shoot("findings");
  });

  test("an open collector list stays open on its highlighted option", async () => {
    await go("Findings", '[aria-label="Collector"]');
    await page.focus('[aria-label="Collector"]');
    await page.keyboard.press("Enter");
    await page.waitForSelector('[role="listbox"] [role="option"]');
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    const option = await until(
      () =>
        page.evaluate(() => {
          const el = document.activeElement;
          return el?.getAttribute("role") === "option" && el.hasAttribute("data-highlighted") ? el.textContent : null;
        }),
      { what: "a highlighted option" },
    );
    await markFocused(page);
    await pulseRefresh();
    assert.ok(await page.$('[role="listbox"]'), "the list closed");
    assert.ok(await focusedIsMarked(page), `the focus is on ${await focusedText(page)}`);
    assert.equal(
      await page.evaluate(() => document.querySelector('[role="option"][data-highlighted]')?.textContent),
      option,
    );
    await shoot("collector-list");
    await page.keyboard.press("Escape");
    await until(async () => !(await page.$('[role="listbox"]')), { what: "the list to close" });
  });

  test("a focused Run button keeps the focus, and Enter runs its collector", async () => {
    await go("Collectors", '[data-view="collectors"] [data-collector] button');
    const name = await page.evaluate(() => {
      const button = [...document.querySelectorAll("[data-collector] button")].find((b) => !b.disabled);
      button.focus();
      return button.closest("[data-collector]").getAttribute("data-collector");
    });
    await markFocused(page);
    await pulseRefresh();
    assert.ok(await focusedIsMarked(page), `the focus is on ${await focusedText(page)}`);
    await page.keyboard.press("Enter");
    await until(
      () =>
        page.evaluate(() =>
          [...document.querySelectorAll("[role=status]")].some((t) => / queued$/.test(t.textContent)),
        ),
      { what: `the toast of ${name}` },
    );
    await shoot("collectors");
  });

  test("a focused answer button keeps the focus", async () => {
    await go("Review", '[data-view="review"] [data-question-group] button');
    await page.focus('[data-view="review"] [data-question-group] button');
    assert.match(await markFocused(page), /^(Yes|No)/);
    await pulseRefresh();
    assert.ok(await focusedIsMarked(page), `the focus is on ${await focusedText(page)}`);
    await shoot("review");
  });

  test("the palette keeps its highlighted entry through a refresh with the same entries", async () => {
    await page.keyboard.down("Control");
    await page.keyboard.press("k");
    await page.keyboard.up("Control");
    await page.waitForSelector("[role=dialog] input[cmdk-input]");
    await page.keyboard.type("o");
    const highlighted = () =>
      page.evaluate(() => document.querySelector('[cmdk-item][aria-selected="true"]')?.getAttribute("data-value"));
    await until(async () => (await highlighted()) === "search-all", { what: "the entries for o" });
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    const third = await page.evaluate(
      () => [...document.querySelectorAll("[cmdk-item]")].map((el) => el.getAttribute("data-value"))[2],
    );
    assert.equal(await highlighted(), third);
    await pulseRefresh();
    assert.equal(await highlighted(), third);
    await page.keyboard.press("Escape");
  });
});
