// The start-up timeline of one launch, from spawning the process: the page's navigation, the HTML,
// DOM interactive, DOMContentLoaded, the paints and the page's own marks; and its median table.
// Shared by bench/startup_trace.mjs and bench/startup_floors.mjs.
import { firstPaintTime, median, sleep, startWithDevtools } from "./lib.mjs";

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

/** Launches `binary` with `args`; gives its timeline in ms from spawn. */
export async function traceOnce(binary, args, env, pageUrl) {
  const started = Date.now();
  const app = await startWithDevtools(binary, args, env, pageUrl);
  try {
    await firstPaintTime(app.page);
    // the first state read comes right after the paint
    await sleep(1500);
    const { origin, phases } = await app.page.evaluate(pageTimeline);
    const fromSpawn = { navigation: origin - started };
    for (const [name, ms] of Object.entries(phases)) if (ms) fromSpawn[name] = origin - started + ms;
    return fromSpawn;
  } finally {
    await app.stop();
  }
}

/** The median of one phase over `results`, or undefined. */
export function medianOf(results, name) {
  const values = results.map((r) => r[name]).filter((v) => v !== undefined);
  return values.length ? median(values) : undefined;
}

/** Prints each phase's median over `results`, earliest first, and the paints run by run. */
export function showTimeline(label, results) {
  const names = [...new Set(results.flatMap((r) => Object.keys(r)))];
  const rows = names.map((name) => [name, medianOf(results, name)]).sort((a, b) => a[1] - b[1]);
  console.log(`${label}:`);
  for (const [name, ms] of rows) console.log(`  ${ms.toFixed(0).padStart(6)} ms  ${name}`);
  const paints = results.map((r) => r["first-contentful-paint"]).filter((v) => v !== undefined);
  console.log(`  first contentful paint, run by run: ${paints.map((v) => v.toFixed(0)).join(" ")}`);
}
