// The Overview, the Findings view and the finding drawer in the real window against the demo daemon.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { OUT, showView as go, startApp, startDaemon, until } from "./harness.mjs";

async function setTheme(page, label) {
  await go(page, "Settings");
  await page.evaluate((name) => {
    const group = document.querySelector('[role="group"][aria-label="Theme"]');
    [...group.querySelectorAll("button")].find((b) => b.textContent === name)?.click();
  }, label);
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 400));

function findingsState(page) {
  return page.evaluate(() => ({
    query: document.querySelector('input[aria-label="Filter findings"]')?.value,
    severity: document.querySelector('[role="group"][aria-label="Severity"] [data-state="on"]')?.textContent,
    pills: [...document.querySelectorAll("main .card .divide > button.row .pill")].map((p) => p.textContent),
    highlighted: document.querySelectorAll("main .card .divide > button.row.bg-gray-100").length,
    dialog: document.querySelector('[role="dialog"]') !== null,
  }));
}

describe("Overview, Findings and the finding drawer", () => {
  let daemon;
  let app;

  before(async () => {
    daemon = await startDaemon();
    app = await startApp(daemon);
    await until(() => app.page.evaluate(() => document.body.innerText.includes("What needs attention")), {
      what: "the Overview",
    });
  });

  after(async () => {
    await app?.stop();
    await daemon?.stop();
  });

  test("the Overview shows the score ring, the areas and the attention cards", async () => {
    const { page } = app;
    const overview = await page.evaluate(() => ({
      ring: document.querySelector('svg[role="img"]')?.getAttribute("aria-label"),
      cards: [...document.querySelectorAll("[data-card]")].map((c) => c.getAttribute("data-card")),
      areas: document.querySelectorAll(".meter").length,
      banner: document.body.innerText.match(/\d+ critical findings? need attention/)?.[0] ?? null,
    }));
    assert.match(overview.ring, /^Security score \d+(\.\d+)?$/);
    assert.deepEqual(overview.cards, ["Critical", "High", "Needs your decision", "Collectors reporting"]);
    assert.ok(overview.areas > 0);
    assert.ok(overview.banner, "the demo state starts with critical findings");
    for (const theme of ["Light", "Dark"]) {
      await setTheme(page, theme);
      await go(page, "Overview");
      await settle();
      await page.screenshot({ path: path.join(OUT, `overview-${theme.toLowerCase()}.png`) });
      await page.evaluate(() => (document.querySelector("main").scrollTop = 1e6));
      await page.screenshot({ path: path.join(OUT, `overview-bottom-${theme.toLowerCase()}.png`) });
    }
    await setTheme(page, "Light");
    await go(page, "Overview");
    // Below 1,024 px score and areas stack; below 1,280 px the attention cards take two columns.
    await page.setViewport({ width: 1000, height: 920 });
    await settle();
    const columns = await page.evaluate(() =>
      [document.querySelector("main .grid"), document.querySelector("main section > .grid")].map(
        (grid) => getComputedStyle(grid).gridTemplateColumns.split(" ").length,
      ),
    );
    assert.deepEqual(columns, [1, 2]);
    await page.screenshot({ path: path.join(OUT, "overview-narrow.png") });
    await page.setViewport(null);
  });

  test("the critical banner leads to Findings filtered to critical", async () => {
    const { page } = app;
    await go(page, "Overview");
    await until(() =>
      page.evaluate(() => {
        const banner = [...document.querySelectorAll("main button")].find((b) =>
          /critical findings? need attention/.test(b.textContent),
        );
        banner?.click();
        return Boolean(banner);
      }),
    );
    await until(() => page.evaluate(() => document.querySelector("h1")?.textContent === "Findings"));
    const state = await findingsState(page);
    assert.equal(state.severity.replace(/\d+$/, ""), "Critical");
    assert.equal(state.query, "");
    assert.ok(state.pills.length > 0);
    assert.ok(state.pills.every((p) => p === "Critical"));
  });

  test("a row opens the drawer and Escape closes it and clears the selection", async () => {
    const { page } = app;
    const rowSelector = "main .card .divide > button.row";
    const title = await page.$eval(rowSelector, (row) => row.querySelector(".text-label-13").textContent);
    await page.click(rowSelector);
    await until(() => page.evaluate(() => document.querySelector('[role="dialog"]') !== null), { what: "the drawer" });
    await settle(); // the panel slides in
    const drawer = await page.evaluate(() => {
      const dialog = document.querySelector('[role="dialog"]');
      const box = dialog.getBoundingClientRect();
      return {
        title: dialog.querySelector("h2")?.textContent,
        terms: [...dialog.querySelectorAll("dt")].map((dt) => dt.textContent),
        right: window.innerWidth - box.right,
        width: box.width,
        focusInside: dialog.contains(document.activeElement),
      };
    });
    assert.equal(drawer.title, title);
    assert.deepEqual(drawer.terms, ["Collector", "Host", "Category", "Location"]);
    assert.equal(drawer.right, 8);
    assert.equal(drawer.width, 440);
    assert.equal(drawer.focusInside, true);
    assert.equal((await findingsState(page)).highlighted, 1);
    for (const theme of ["Light", "Dark"]) {
      await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme.toLowerCase());
      await settle();
      await page.screenshot({ path: path.join(OUT, `finding-drawer-${theme.toLowerCase()}.png`) });
    }
    await page.evaluate(() => document.documentElement.setAttribute("data-theme", "light"));
    await page.keyboard.press("Escape");
    await until(() => page.evaluate(() => document.querySelector('[role="dialog"]') === null), {
      what: "the drawer to close",
    });
    assert.equal((await findingsState(page)).highlighted, 0);
    // The keyboard still reaches the page: "/" opens the palette.
    await page.keyboard.press("/");
    await until(() => page.evaluate(() => document.querySelector('[role="dialog"]') !== null), {
      what: "the palette after the drawer closed",
    });
    await page.keyboard.press("Escape");
    await until(() => page.evaluate(() => document.querySelector('[role="dialog"]') === null), {
      what: "the palette to close",
    });
  });

  test("the filters survive leaving and re-entering the view", async () => {
    const { page } = app;
    await page.click('input[aria-label="Filter findings"]', { count: 3 });
    await page.keyboard.press("Backspace");
    await page.type('input[aria-label="Filter findings"]', "protection");
    const before = await findingsState(page);
    assert.equal(before.query, "protection");
    await go(page, "Overview");
    await until(() => page.evaluate(() => document.querySelector("h1")?.textContent === "Overview"));
    await go(page, "Findings");
    await until(() => page.evaluate(() => document.querySelector("h1")?.textContent === "Findings"));
    const after = await findingsState(page);
    assert.equal(after.query, "protection");
    assert.equal(after.severity, before.severity);
    assert.deepEqual(after.pills, before.pills);
    assert.equal(after.dialog, false);
  });

  test("screenshots of the Findings view", async () => {
    const { page } = app;
    await page.evaluate(() =>
      [...document.querySelectorAll("main button")].find((b) => b.textContent === "Clear filters")?.click(),
    );
    for (const theme of ["Light", "Dark"]) {
      await setTheme(page, theme);
      await go(page, "Findings");
      await settle();
      await page.screenshot({ path: path.join(OUT, `findings-${theme.toLowerCase()}.png`) });
    }
    await setTheme(page, "Automatic");
  });
});
