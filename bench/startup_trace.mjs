// Where warm start-up time goes, the real program beside the floor program, run after run: from
// spawning the process to the page's navigation, the HTML, the module script's fetch and run (DOM
// interactive to DOMContentLoaded), the first contentful paint and any marks the page set. Prints
// medians in ms from spawn; asserts nothing. (The app:// scheme gives no resource timing entries.)
// Run: VORNA_E2E_ONLY=$PWD/bench/startup_trace.mjs tests/e2e/run   (VORNA_BENCH_VARIANTS as in
// memory_variants.mjs A/Bs binaries or environments: '[{"APP":"/tmp/old/vorna-desktop"},{}]')
import { test } from "node:test";
import { APP, startDaemon } from "../tests/e2e/harness.mjs";
import { FLOOR, appEnv, firstPaintTime, isRealPage, median, printLoad, startWithDevtools } from "./lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "25";
const runs = Number(process.env.VORNA_BENCH_RUNS ?? 5);
const variants = JSON.parse(process.env.VORNA_BENCH_VARIANTS ?? "[{}]");

// The page's own timeline, in ms from its time origin (the navigation's start).
function pageTimeline() {
  const nav = performance.getEntriesByType("navigation")[0];
  const phases = {
    "html response": nav?.responseEnd,
    "dom interactive": nav?.domInteractive,
    "dom content loaded": nav?.domContentLoadedEventEnd,
    load: nav?.loadEventEnd,
  };
  for (const entry of performance.getEntriesByType("paint")) phases[entry.name] = entry.startTime;
  // marks a profiling build puts in the page (none in the real one)
  for (const entry of performance.getEntriesByType("mark")) phases[`mark ${entry.name}`] ??= entry.startTime;
  return { origin: performance.timeOrigin, phases };
}

async function once(binary, env, pageUrl) {
  const started = Date.now();
  const app = await startWithDevtools(binary, [], env, pageUrl);
  try {
    await firstPaintTime(app.page);
    // the first state read and the lazy chunks come right after the paint
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const { origin, phases } = await app.page.evaluate(pageTimeline);
    const fromSpawn = { navigation: origin - started };
    for (const [name, ms] of Object.entries(phases)) if (ms) fromSpawn[name] = origin - started + ms;
    return fromSpawn;
  } finally {
    await app.stop();
  }
}

function show(label, results) {
  const names = [...new Set(results.flatMap((r) => Object.keys(r)))];
  const rows = names
    .map((name) => [name, median(results.map((r) => r[name]).filter((v) => v !== undefined))])
    .sort((a, b) => a[1] - b[1]);
  console.log(`${label}:`);
  for (const [name, ms] of rows) console.log(`  ${ms.toFixed(0).padStart(6)} ms  ${name}`);
  const paints = results.map((r) => r["first-contentful-paint"]).filter((v) => v !== undefined);
  console.log(`  first contentful paint, run by run: ${paints.map((v) => v.toFixed(0)).join(" ")}`);
}

test("start-up timeline", async () => {
  const daemon = await startDaemon(["--scale", scale]);
  const base = appEnv(daemon);
  const results = variants.map(() => []);
  const floor = [];
  await once(APP, base, isRealPage);
  await once(FLOOR, base, () => true);
  for (let i = 0; i < runs; i++) {
    floor.push(await once(FLOOR, base, () => true));
    for (const [v, extra] of variants.entries())
      results[v].push(await once(extra.APP ?? APP, { ...base, ...extra }, isRealPage));
  }
  await daemon.stop();
  printLoad();
  show("floor", floor);
  for (const [v, extra] of variants.entries()) show(JSON.stringify(extra), results[v]);
});
