// The command palette in the real window against the demo daemon.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { OUT, startApp, startDaemon, until } from "./harness.mjs";

const FIELD = "[role=dialog] input[cmdk-input]";

const isOpen = (page) => page.evaluate((sel) => document.querySelector(sel) !== null, FIELD);
const fieldValue = (page) => page.evaluate((sel) => document.querySelector(sel)?.value ?? null, FIELD);
const highlighted = (page) =>
  page.evaluate(() => document.querySelector('[cmdk-item][aria-selected="true"]')?.getAttribute("data-value") ?? null);
const entryIds = (page) =>
  page.evaluate(() => [...document.querySelectorAll("[cmdk-item]")].map((el) => el.getAttribute("data-value")));
const heading = (page) => page.evaluate(() => document.querySelector("h1")?.textContent ?? "");
const toasts = (page) =>
  page.evaluate(() => [...document.querySelectorAll("[role=status]")].map((el) => el.textContent));
const FILTER = 'input[aria-label="Filter findings"]';
const filterValue = (page) => page.evaluate((sel) => document.querySelector(sel)?.value ?? null, FILTER);
// The finding drawer: the one dialog without the palette's query field.
const drawerTitle = (page) =>
  page.evaluate(
    (sel) =>
      [...document.querySelectorAll("[role=dialog]")].find((d) => !d.querySelector(sel))?.querySelector("h2")
        ?.textContent ?? null,
    FIELD,
  );

async function goToFindings(page) {
  await page.evaluate(() =>
    [...document.querySelectorAll("button.nav-item")].find((b) => b.textContent.startsWith("Findings")).click(),
  );
  await page.waitForSelector(FILTER);
}

async function pressCtrlK(page) {
  await page.keyboard.down("Control");
  await page.keyboard.press("k");
  await page.keyboard.up("Control");
}

async function openByCtrlK(page) {
  await pressCtrlK(page);
  await until(() => page.evaluate((sel) => document.activeElement === document.querySelector(sel), FIELD), {
    what: "the palette's query field to take the focus",
  });
}

async function closeByEscape(page) {
  await page.keyboard.press("Escape");
  await until(async () => !(await isOpen(page)), { what: "the palette to close" });
}

// Types the query and waits until the list shows its entries with the first one highlighted.
async function typeQuery(page, text) {
  await page.keyboard.type(text);
  const first = text.trim() === "" ? "view-overview" : "search-all";
  await until(async () => (await fieldValue(page)) === text && (await highlighted(page)) === first, {
    what: `the entries for ${JSON.stringify(text)}`,
  });
}

async function pressEntry(page, id) {
  const entry = await page.waitForSelector(`[cmdk-item][data-value="${id}"]`);
  await entry.click();
  await until(async () => !(await isOpen(page)), { what: "the palette to close" });
}

describe("the command palette", () => {
  let daemon;
  let app;

  before(async () => {
    daemon = await startDaemon();
    app = await startApp(daemon);
    await until(() => app.page.evaluate(() => document.body.innerText.includes("Monitoring")), {
      what: "the first state",
    });
  });

  after(async () => {
    await app?.stop();
    await daemon?.stop();
  });

  test('Ctrl K and "/" open it; "/" in a text field is typed instead', async () => {
    const { page } = app;
    await openByCtrlK(page);
    assert.equal(await page.evaluate(() => document.querySelector("[role=dialog] h2")?.textContent), "Search VORNA-1");
    assert.deepEqual(await entryIds(page), [
      "view-overview",
      "view-findings",
      "view-collectors",
      "view-review",
      "view-assistant",
      "view-settings",
    ]);
    // Ctrl K keeps an open palette open; "/" inside its own field is typed.
    await pressCtrlK(page);
    await typeQuery(page, "a/b");
    assert.equal(await isOpen(page), true);
    await closeByEscape(page);

    // "/" pressed on a button opens the palette without typing it anywhere.
    await page.focus("button[aria-label='Search']");
    await page.keyboard.press("/");
    await until(() => isOpen(page), { what: "the palette to open on /" });
    await until(async () => (await fieldValue(page)) === "", { what: "an empty query field" });
    await closeByEscape(page);

    // "/" inside the Findings filter field is typed and opens nothing; Ctrl K works there too.
    await goToFindings(page);
    await page.click(FILTER, { clickCount: 3 });
    await page.keyboard.press("Backspace");
    await page.keyboard.press("/");
    await until(async () => (await filterValue(page)) === "/", { what: "the / typed into the filter" });
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.equal(await isOpen(page), false);
    await openByCtrlK(page);
    await closeByEscape(page);
    await page.click(FILTER, { clickCount: 3 });
    await page.keyboard.press("Backspace");
  });

  test("Escape and a press outside close it and empty the query", async () => {
    const { page } = app;
    await openByCtrlK(page);
    await typeQuery(page, "port");
    await closeByEscape(page);
    await openByCtrlK(page);
    assert.equal(await fieldValue(page), "");
    await typeQuery(page, "port");
    await page.mouse.click(40, 880);
    await until(async () => !(await isOpen(page)), { what: "the palette to close on a press outside" });
    await page.click("button[aria-label='Search']");
    await until(() => isOpen(page), { what: "the palette to open from the search look-alike" });
    assert.equal(await fieldValue(page), "");
    await closeByEscape(page);
  });

  test("Up from the first entry reaches the last, Down from the last the first", async () => {
    const { page } = app;
    await openByCtrlK(page);
    await until(async () => (await highlighted(page)) === "view-overview", { what: "the first view highlighted" });
    await page.keyboard.press("ArrowUp");
    assert.equal(await highlighted(page), "view-settings");
    await page.keyboard.press("ArrowDown");
    assert.equal(await highlighted(page), "view-overview");
    await typeQuery(page, "ssh");
    const ids = await entryIds(page);
    assert.equal(ids[0], "search-all");
    assert.ok(ids.includes("job-ssh_config"), ids.join(" "));
    await page.keyboard.press("ArrowUp");
    assert.equal(await highlighted(page), ids.at(-1));
    await closeByEscape(page);
  });

  test("Enter on the search-all entry shows Findings filtered by the query", async () => {
    const { page } = app;
    await openByCtrlK(page);
    await typeQuery(page, "password");
    assert.ok(await page.evaluate(() => document.body.innerText.includes("Show all findings matching “password”")));
    await page.keyboard.press("Enter");
    await until(async () => !(await isOpen(page)), { what: "the palette to close" });
    assert.equal(await heading(page), "Findings");
    await until(async () => (await filterValue(page)) === "password", { what: "the filter set to the query" });
    assert.equal(await drawerTitle(page), null);
  });

  test("running a collector closes the palette and toasts", async () => {
    const { page } = app;
    await openByCtrlK(page);
    await typeQuery(page, "ssh");
    await pressEntry(page, "job-ssh_config");
    await until(async () => (await toasts(page)).includes("SSH configuration queued"), { what: "the queued toast" });
  });

  test("screenshots with a query typed, light and dark", async () => {
    const { page } = app;
    for (const theme of ["light", "dark"]) {
      await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
      await openByCtrlK(page);
      await typeQuery(page, "s");
      await new Promise((resolve) => setTimeout(resolve, 300)); // let the rise animation end
      await page.screenshot({ path: path.join(OUT, `palette-${theme}.png`) });
      await closeByEscape(page);
    }
    await page.evaluate(() => document.documentElement.removeAttribute("data-theme"));
  });

  test("a group of several findings filters by its title; a single finding opens the drawer", async () => {
    const { page } = app;
    await openByCtrlK(page);
    await typeQuery(page, "inbound rule");
    assert.ok(await page.evaluate(() => document.body.innerText.includes("3 places")));
    await pressEntry(page, "finding-0");
    assert.equal(await heading(page), "Findings");
    await until(async () => (await filterValue(page)) === "Inbound rule allows a program on public networks", {
      what: "the filter set to the group's title",
    });
    assert.equal(await drawerTitle(page), null);

    await openByCtrlK(page);
    await typeQuery(page, "real-time protection");
    await pressEntry(page, "finding-0");
    assert.equal(await heading(page), "Findings");
    await until(async () => (await drawerTitle(page)) === "Real-time protection is off", { what: "the drawer" });
    assert.equal(await filterValue(page), "");
    // The palette that opened the drawer is gone, yet the keyboard still reaches the page, even
    // while the drawer is still going away.
    await page.keyboard.press("Escape");
    await openByCtrlK(page);
    await until(async () => (await drawerTitle(page)) === null, { what: "the drawer to close" });
    await closeByEscape(page);
  });
});
