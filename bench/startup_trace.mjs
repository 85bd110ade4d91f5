// Where warm start-up time goes, the real program beside the floor program, run after run: from
// spawning the process to the page's navigation, the HTML, the module script's fetch and run (DOM
// interactive to DOMContentLoaded), the first contentful paint and any marks the page set. Prints
// medians in ms from spawn; asserts nothing. (The app:// scheme gives no resource timing entries.)
// Run: VORNA_E2E_ONLY=$PWD/bench/startup_trace.mjs tests/e2e/run   (VORNA_BENCH_VARIANTS as in
// memory_variants.mjs A/Bs binaries or environments: '[{"APP":"/tmp/old/vorna-desktop"},{}]')
import { test } from "node:test";
import { APP, startDaemon } from "../tests/e2e/harness.mjs";
import { FLOOR, appEnv, isRealPage, printLoad } from "./lib.mjs";
import { showTimeline, traceOnce } from "./startup_trace.lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "25";
const runs = Number(process.env.VORNA_BENCH_RUNS ?? 5);
const variants = JSON.parse(process.env.VORNA_BENCH_VARIANTS ?? "[{}]");

test("start-up timeline", async () => {
  const daemon = await startDaemon(["--scale", scale]);
  const base = appEnv(daemon);
  const results = variants.map(() => []);
  const floor = [];
  await traceOnce(APP, [], base, isRealPage);
  await traceOnce(FLOOR, [], base, () => true);
  for (let i = 0; i < runs; i++) {
    floor.push(await traceOnce(FLOOR, [], base, () => true));
    for (const [v, extra] of variants.entries())
      results[v].push(await traceOnce(extra.APP ?? APP, [], { ...base, ...extra }, isRealPage));
  }
  await daemon.stop();
  printLoad();
  showTimeline("floor", floor);
  for (const [v, extra] of variants.entries()) showTimeline(JSON.stringify(extra), results[v]);
});
