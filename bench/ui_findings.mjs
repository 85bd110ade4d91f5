// Run by bench/ui_findings.sh inside the e2e environment: how fast the Overview and the Findings
// view answer in the real window over a large state. Prints the figures, asserts nothing.
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { startApp, startDaemon, until } from "../tests/e2e/harness.mjs";

const scale = Number(process.env.VORNA_BENCH_SCALE ?? 250);
const switches = Number(process.env.VORNA_BENCH_SWITCHES ?? 15);
const refreshes = Number(process.env.VORNA_BENCH_REFRESHES ?? 10);
// 30 keystrokes: a query typed, taken back and typed again.
const keys = [..."inbound public", ...Array(14).fill("Backspace"), ..."ab"];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
const line = (name, values) =>
  console.log(
    `${name}: median ${median(values).toFixed(1)} ms, max ${Math.max(...values).toFixed(1)} ms ` +
      `(${values.length} runs: ${values.map((v) => v.toFixed(1)).join(", ")})`,
  );

// The page's helpers: the moment after the next frame has been painted (a message posted from the
// frame's animation callback runs after that frame's paint), and the sidebar.
function installProbes(page) {
  return page.evaluate(() => {
    window.__afterPaint = () =>
      new Promise((resolve) =>
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve(performance.now());
          channel.port2.postMessage(null);
        }),
      );
    window.__entry = (name) =>
      [...document.querySelectorAll("button.nav-item")].find(
        (el) => el.querySelector("span")?.textContent.trim() === name,
      );
  });
}

async function go(page, name) {
  await page.evaluate((n) => window.__entry(n).click(), name);
  await sleep(300);
}

test(`Overview and Findings figures at --scale ${scale}`, async () => {
  const daemon = await startDaemon(["--scale", String(scale)]);
  const app = await startApp(daemon);
  const { page } = app;
  try {
    await until(() => page.evaluate(() => document.body.innerText.includes("What needs attention")), {
      what: "the Overview",
      timeout: 60000,
    });
    await installProbes(page);
    console.log(`machine load before: ${load()}`);

    // (b) Overview to Findings, from the press of the sidebar entry to the painted list.
    const switchMs = [];
    let rowsDrawn = 0;
    for (let i = 0; i < switches; i++) {
      await go(page, "Overview");
      switchMs.push(
        await page.evaluate(async () => {
          const start = performance.now();
          window.__entry("Findings").click();
          return (await window.__afterPaint()) - start;
        }),
      );
      rowsDrawn = Math.max(
        rowsDrawn,
        await page.evaluate(() => document.querySelectorAll("main .divide > button").length),
      );
    }
    // The same switch to Settings, a view of fixed texts: the floor that the engine sets.
    const floorMs = [];
    for (let i = 0; i < switches; i++) {
      await go(page, "Overview");
      floorMs.push(
        await page.evaluate(async () => {
          const start = performance.now();
          window.__entry("Settings").click();
          return (await window.__afterPaint()) - start;
        }),
      );
    }
    await go(page, "Findings");
    const tally = await page.evaluate(() => document.querySelector("main .tabular.ml-auto")?.textContent);

    // (a) A keystroke in the filter field, from the key event to the painted list.
    await page.evaluate(() => {
      window.__keyMs = [];
      const field = document.querySelector('input[aria-label="Filter findings"]');
      field.addEventListener(
        "keydown",
        (event) => {
          const start = event.timeStamp;
          window.__afterPaint().then((end) => window.__keyMs.push(end - start));
        },
        { capture: true },
      );
      field.focus();
    });
    for (const [i, key] of keys.entries()) {
      await page.keyboard.press(key === " " ? "Space" : key);
      await until(() => page.evaluate((n) => window.__keyMs.length > n, i), { interval: 5 });
      rowsDrawn = Math.max(
        rowsDrawn,
        await page.evaluate(() => document.querySelectorAll("main .divide > button").length),
      );
      await sleep(60);
    }
    const keyMs = await page.evaluate(() => window.__keyMs);

    // (c) A new state on the Overview, from the bridge's answer to the painted view (the product-word
    // rewriting of the whole state, the store update, the derivation and the drawing). The bridge
    // object is frozen; its answer is the one large text it parses, so the parse marks the arrival.
    await page.evaluate(() => {
      window.__arrivalMs = [];
      window.__parseMs = [];
      const parse = JSON.parse;
      JSON.parse = function (text, reviver) {
        const begin = performance.now();
        const value = parse.call(JSON, text, reviver);
        if (typeof text === "string" && text.length > 100000) {
          const start = performance.now();
          window.__parseMs.push(start - begin);
          window.__afterPaint().then((end) => window.__arrivalMs.push(end - start));
        }
        return value;
      };
    });
    await go(page, "Overview");
    for (let i = 0; i < refreshes; i++) {
      // an answer with the same text as the last one is not parsed again: each refresh brings a changed state
      await daemon.step();
      await page.evaluate(() => document.querySelector('button[aria-label="Refresh now"]').click());
      await until(() => page.evaluate((n) => window.__arrivalMs.length > n, i), { timeout: 60000 });
      await sleep(300);
    }
    const arrivalMs = await page.evaluate(() => window.__arrivalMs);
    const parseMs = await page.evaluate(() => window.__parseMs);

    console.log(`findings: ${tally}; most rows drawn at once: ${rowsDrawn}`);
    line("keystroke in the filter field to paint", keyMs);
    line("Overview to Findings to paint", switchMs);
    line("(floor: Overview to Settings to paint)", floorMs);
    line("new state on the Overview, answer to paint", arrivalMs);
    line("(for scale: the bridge's JSON parse of that answer)", parseMs);
    console.log(`machine load after: ${load()}`);
  } finally {
    await app.stop();
    await daemon.stop();
  }
});
