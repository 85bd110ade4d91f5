// Events toward a busy page: while the page's thread is held, the pulses the watcher forwards do not
// pile up for it; it then gets the latest pulse, and afterwards each new one again.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { startApp, startDaemon, until } from "./harness.mjs";

const SECOND = 1000;
let daemon;
let app;

before(async () => {
  daemon = await startDaemon(["--pulse-ms", "600000"]);
  app = await startApp(daemon);
  await app.page.evaluate(() => {
    window.__pulses = [];
    return window.__VORNA_BRIDGE__.listen("pulse", (e) => window.__pulses.push(e.payload));
  });
  await until(async () => (await daemon.traffic()).open === 1, { what: "the watcher's stream" });
});

after(async () => {
  await app?.stop();
  await daemon?.stop();
});

const pulseEvery = (ms) => fetch(`http://127.0.0.1:${daemon.control}/pulse?ms=${ms}`, { method: "POST" });
const received = () => app.page.evaluate(() => window.__pulses.length);

test("a page that is held up gets the latest pulse, not every one", { timeout: 120 * SECOND }, async () => {
  const { page } = app;
  const before = await received();
  const written = (await daemon.traffic()).pulses;
  // Hold the page's thread for a while, from a task of its own so this call returns first.
  await page.evaluate(() => {
    window.__held = false;
    setTimeout(() => {
      const end = Date.now() + 8000;
      while (Date.now() < end);
      window.__held = true;
    }, 0);
  });
  await new Promise((resolve) => setTimeout(resolve, 500));
  await pulseEvery(1);
  await until(async () => (await daemon.traffic()).pulses - written >= 500, {
    timeout: 60 * SECOND,
    what: "the daemon's fast pulses",
  });
  await pulseEvery(600000);
  const flood = (await daemon.traffic()).pulses - written;
  await until(() => page.evaluate(() => window.__held), { timeout: 60 * SECOND, what: "the page to be free" });
  // A step makes a pulse of its own; once the page holds it, everything before it has been read.
  await daemon.step("critical");
  const current = await (await daemon.get("/api/pulse")).json();
  await until(() => page.evaluate((want) => JSON.stringify(window.__pulses.at(-1)) === JSON.stringify(want), current), {
    timeout: 60 * SECOND,
    what: "the step's pulse",
  });
  const got = (await received()) - before;
  assert.ok(got < flood, `the page got ${got} of ${flood} pulses`);

  // Not held up, it gets each pulse again.
  const steps = ["recover", "critical", "recover"];
  const start = await received();
  for (const step of steps) {
    await daemon.step(step);
    const want = await (await daemon.get("/api/pulse")).json();
    await until(() => page.evaluate((w) => JSON.stringify(window.__pulses.at(-1)) === JSON.stringify(w), want), {
      timeout: 60 * SECOND,
      what: `the pulse after ${step}`,
    });
  }
  assert.equal((await received()) - start, steps.length);
});
