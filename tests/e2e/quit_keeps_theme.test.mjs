// A theme chosen shortly before the tray's "Close this app" is there at the next start: the quit
// lets the engine write the page's local storage to disk before the process ends.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { showView, startApp, startTrayHost, until } from "./harness.mjs";
import { startPulseServer } from "./pulse_server.mjs";

const QUIT = "Close this app (monitoring continues)";

const rootTheme = (page) => page.evaluate(() => document.documentElement.getAttribute("data-theme"));
const storedTheme = (page) => page.evaluate(() => localStorage.getItem("vorna.theme"));

async function chooseTheme(page, label) {
  await until(() => showView(page, "Settings"), { what: "the sidebar" });
  await until(
    () =>
      page.evaluate((name) => {
        const toggle = [...document.querySelectorAll('[aria-label="Theme"] button')].find(
          (el) => el.textContent === name,
        );
        if (!toggle) return false;
        if (toggle.getAttribute("data-state") !== "on") toggle.click();
        return toggle.getAttribute("data-state") === "on";
      }, label),
    { what: `the theme ${label}` },
  );
}

async function quitFromTray(host, app) {
  const item = await host.item(app.child.pid);
  assert.deepEqual(await host.click(item, QUIT), { ok: true });
  assert.deepEqual(await app.exited, { code: 0, signal: null }, app.stderr);
  app.browser.disconnect();
}

describe("quitting from the tray", () => {
  let host;
  let daemon;
  let app;

  before(async () => {
    host = await startTrayHost();
    daemon = await startPulseServer({ fast: true });
  });

  after(async () => {
    await app?.stop();
    await daemon?.stop();
    host?.stop();
  });

  test("keeps a theme chosen one second before", { timeout: 120000 }, async () => {
    app = await startApp(daemon);
    await chooseTheme(app.page, "Dark");
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await quitFromTray(host, app);

    app = await startApp(daemon);
    await until(async () => (await rootTheme(app.page)) === "dark", { what: "the dark theme at the next start" });
    assert.equal(await storedTheme(app.page), "dark");

    // and back, so the later files start on the automatic theme
    await chooseTheme(app.page, "Automatic");
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await quitFromTray(host, app);
    app = await startApp(daemon);
    assert.equal(await storedTheme(app.page), "auto");
    assert.equal(await rootTheme(app.page), null);
  });
});
