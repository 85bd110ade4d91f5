// The real window drawing a daemon state whose lists hold entries that are no records, beside the
// demo daemon's own: every view draws, the connection stays live, and nothing shows a pointing hand.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { OUT, showView as go, startApp, startDaemon, until } from "./harness.mjs";
import { startStateProxy } from "./state_proxy.mjs";

const settle = () => new Promise((resolve) => setTimeout(resolve, 400));

const odd = [null, 5, "x", []];
const spiked = (list) => (Array.isArray(list) ? [odd[0], ...list.slice(0, 1), ...odd.slice(1), ...list.slice(1)] : odd);

/** The daemon's state with odd entries in every list. */
function oddState(text) {
  const state = JSON.parse(text);
  for (const list of ["findings", "questions", "fix", "jobs"]) state[list] = spiked(state[list]);
  state.security ??= {};
  for (const list of ["areas", "next_steps", "history"]) state.security[list] = spiked(state.security[list]);
  return JSON.stringify(state);
}

function pageState(page) {
  return page.evaluate(() => ({
    connection: document.querySelector('[data-testid="connection"]')?.textContent.trim(),
    text: document.body.innerText,
    // every element the pointer can rest on, whatever it is
    pointing: [...document.querySelectorAll("*")]
      .filter((el) => getComputedStyle(el).cursor === "pointer")
      .map((el) => `${el.tagName.toLowerCase()}.${el.className}`),
  }));
}

describe("a state with odd list entries", () => {
  let daemon;
  let proxy;
  let app;

  before(async () => {
    daemon = await startDaemon();
    proxy = await startStateProxy(daemon, oddState);
    app = await startApp(proxy.daemon);
    await until(() => app.page.evaluate(() => document.body.innerText.includes("What needs attention")), {
      what: "the Overview",
    });
  });

  after(async () => {
    await app?.stop();
    proxy?.close();
    await daemon?.stop();
  });

  test("every view draws it, the daemon stays live, and no element shows a pointing hand", async () => {
    const { page } = app;
    const views = [
      ["Overview", "What needs attention"],
      ["Findings", "Filter findings"],
      ["Collectors", "Late or never ran"],
      ["Review", "Fix proposals"],
    ];
    for (const theme of ["light", "dark"]) {
      await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
      for (const [view, mark] of views) {
        await go(page, view);
        await until(() => page.evaluate((m) => document.body.innerHTML.includes(m), mark), { what: view });
        await settle();
        const state = await pageState(page);
        assert.equal(state.connection, "Monitoring", view);
        assert.doesNotMatch(state.text, /not answering|could not be drawn|unreachable/, view);
        assert.deepEqual(state.pointing, [], `${view}: elements with a pointing hand`);
        if (view === "Collectors") assert.ok(state.text.includes("Never ran · never · every —"), "the odd collectors");
        await page.screenshot({ path: path.join(OUT, `odd-entries-${view.toLowerCase()}-${theme}.png`) });
      }
    }
    await page.keyboard.down("Control");
    await page.keyboard.press("k");
    await page.keyboard.up("Control");
    await page.keyboard.type("o");
    await settle();
    assert.deepEqual((await pageState(page)).pointing, [], "palette: elements with a pointing hand");
    await page.screenshot({ path: path.join(OUT, "odd-entries-palette-dark.png") });
    await page.keyboard.press("Escape");
    await page.evaluate(() => document.documentElement.removeAttribute("data-theme"));
  });
});
