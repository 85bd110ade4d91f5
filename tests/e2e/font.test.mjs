// The UI font in the real window: a finding title in Polish, Czech, Turkish, Greek and Cyrillic
// letters is drawn in the embedded variable font, every glyph of it, in the Findings list and in the
// drawer's heading, in light and in dark; forced onto a system font, the same title looks different.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { OUT, showView as go, startApp, startDaemon, until } from "./harness.mjs";
import { startStateProxy } from "./state_proxy.mjs";

const title = "Zażółć gęślą jaźń · Příliš žluťoučký kůň · Şoföre çabucak güvendi · Γειά σου κόσμε · Съешь ещё булок";
// the name in the font file itself, as the engine reports the face it drew with
const fontName = "Inter Variable";

/** The daemon's state with the first finding carrying the title, as a critical one. */
function titledState(text) {
  const state = JSON.parse(text);
  const [first, ...rest] = Array.isArray(state.findings) ? state.findings : [];
  state.findings = [{ ...first, title, severity: "critical", acknowledged: false }, ...rest];
  return JSON.stringify(state);
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 400));

/** The fonts the engine drew `selector`'s text with, after the page's fonts have loaded. */
async function fontsOf(page, client, selector) {
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
  const { root } = await client.send("DOM.getDocument", { depth: 0 });
  const { nodeId } = await client.send("DOM.querySelector", { nodeId: root.nodeId, selector });
  assert.ok(nodeId, `no element ${selector}`);
  const { fonts } = await client.send("CSS.getPlatformFontsForNode", { nodeId });
  return fonts.map(({ familyName, isCustomFont }) => ({ familyName, isCustomFont }));
}

// Marks the element that holds exactly the title, so DevTools can find it by a selector.
function markTitle(page, scope, mark) {
  return page.evaluate(
    (within, text, name) => {
      const found = [...document.querySelectorAll(`${within} *`)].find(
        (el) => el.children.length === 0 && el.textContent === text,
      );
      found?.setAttribute(name, "");
      return Boolean(found);
    },
    scope,
    title,
    mark,
  );
}

describe("the UI font", () => {
  let daemon;
  let proxy;
  let app;
  let client;

  before(async () => {
    daemon = await startDaemon();
    proxy = await startStateProxy(daemon, titledState);
    app = await startApp(proxy.daemon);
    client = await app.page.createCDPSession();
    await client.send("DOM.enable");
    await client.send("CSS.enable");
  });

  after(async () => {
    await client?.detach();
    await app?.stop();
    proxy?.close();
    await daemon?.stop();
  });

  test("draws every letter of the title in the embedded font, in the list and the drawer, light and dark", async () => {
    const { page } = app;
    await go(page, "Findings");
    await until(() => markTitle(page, "main", "data-font-row"), { what: "the title in the Findings list" });
    const inter = [{ familyName: fontName, isCustomFont: true }];
    assert.deepEqual(await fontsOf(page, client, "[data-font-row]"), inter, "the Findings row");

    await page.evaluate(() => document.querySelector("[data-font-row]").closest("button").click());
    await until(() => markTitle(page, '[role="dialog"]', "data-font-heading"), { what: "the title in the drawer" });
    assert.deepEqual(await fontsOf(page, client, "[data-font-heading]"), inter, "the drawer's heading");

    for (const theme of ["light", "dark"]) {
      await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
      await settle();
      await page.screenshot({ path: path.join(OUT, `font-drawer-${theme}.png`) });
    }
    await page.keyboard.press("Escape");
    await until(() => page.evaluate(() => document.querySelector('[role="dialog"]') === null), {
      what: "the drawer closed",
    });
    for (const theme of ["light", "dark"]) {
      await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
      await settle();
      await page.screenshot({ path: path.join(OUT, `font-findings-${theme}.png`) });
    }
    await page.evaluate(() => document.documentElement.removeAttribute("data-theme"));
  });

  test("forced onto a system font, the title is drawn by another face and looks different", async () => {
    const { page } = app;
    const row = await page.$("[data-font-row]");
    assert.ok(row, "the title in the Findings list");
    const ours = await row.screenshot();
    await page.evaluate(() => (document.querySelector("[data-font-row]").style.fontFamily = "sans-serif"));
    try {
      await settle();
      const fallback = await fontsOf(page, client, "[data-font-row]");
      assert.ok(fallback.length > 0 && fallback.every((f) => f.familyName !== fontName), JSON.stringify(fallback));
      const theirs = await row.screenshot({ path: path.join(OUT, "font-findings-row-fallback.png") });
      await page.evaluate(() => (document.querySelector("[data-font-row]").style.fontFamily = ""));
      await settle();
      await row.screenshot({ path: path.join(OUT, "font-findings-row-inter.png") });
      assert.notDeepEqual(Buffer.from(theirs), Buffer.from(ours));
    } finally {
      await page.evaluate(() => (document.querySelector("[data-font-row]").style.fontFamily = ""));
    }
  });
});
