// The sidebar's measures in the real window, where layout happens.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { OUT, startApp, startDaemon } from "./harness.mjs";

describe("the sidebar", () => {
  let daemon;
  let app;

  before(async () => {
    daemon = await startDaemon();
    app = await startApp(daemon);
  });

  after(async () => {
    await app?.stop();
    await daemon?.stop();
  });

  test("the connection line stands 8 px below Settings", async () => {
    const gap = await app.page.evaluate(() => {
      const settings = [...document.querySelectorAll("aside .nav-item")].find((b) =>
        b.textContent.includes("Settings"),
      );
      const line = document.querySelector('[data-testid="connection"]');
      return line.getBoundingClientRect().top - settings.getBoundingClientRect().bottom;
    });
    assert.equal(gap, 8);
    await app.page.screenshot({ path: path.join(OUT, "sidebar.png"), clip: { x: 0, y: 600, width: 240, height: 320 } });
  });
});
