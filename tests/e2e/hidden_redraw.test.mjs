// A state that changes while the window is closed to the tray is on screen as soon as the window
// is shown again: the page redraws what it held back while hidden.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { closeWindow, launchOnce, startApp, startDaemon, until, visibleWindows } from "./harness.mjs";

let daemon;
let app;

before(async () => {
  // no pulses but the step's own: nothing refreshes the page once it is shown again
  daemon = await startDaemon(["--pulse-ms", "600000"]);
  app = await startApp(daemon);
});

after(async () => {
  await app?.stop();
  await daemon?.stop();
});

const shownScore = () => app.page.evaluate(() => document.querySelector(".text-display")?.textContent ?? null);
const daemonScore = async () => String((await (await daemon.get("/api/state")).json()).security.score);
const stateReads = async () => (await daemon.traffic()).requests_by_path?.["/api/state"] ?? 0;

test("a state changed while hidden is shown once the window is back", async () => {
  const first = await daemonScore();
  await until(async () => (await shownScore()) === first, { what: `the score ${first}` });

  const [id] = await until(() => visibleWindows().then((w) => w.length && w), { what: "the window" });
  await closeWindow(id);
  await until(async () => (await visibleWindows()).length === 0, { what: "the window to hide" });
  await until(() => app.page.evaluate(() => document.visibilityState === "hidden"), { what: "a hidden page" });

  const reads = await stateReads();
  await daemon.step("score-drop");
  const dropped = await daemonScore();
  assert.notEqual(dropped, first);
  // the pulses of the step make the hidden page read the new state; past the 4 s spacing of pulse
  // refreshes, none is left to redraw the page once it is shown
  await until(async () => (await stateReads()) > reads, { what: "the page's refresh" });
  await new Promise((resolve) => setTimeout(resolve, 6000));

  const later = await launchOnce(daemon);
  assert.equal(later.code, 0);
  await until(async () => (await visibleWindows()).length === 1, { what: "the window to come back" });
  await until(async () => (await shownScore()) === dropped, { what: `the score ${dropped}` });
});
