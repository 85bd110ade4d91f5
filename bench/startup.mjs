// Run by bench/startup.sh inside the e2e environment; prints the figures, asserts nothing.
// The real program with 1,000 findings against the floor program (bench/floor), run after run in
// the same environment: warm start to first contentful paint, and the process tree's PSS 10 s
// after that paint; then a later launch's time to exit.
import { test } from "node:test";
import { APP, launchOnce, startDaemon } from "../tests/e2e/harness.mjs";
import {
  FLOOR,
  appEnv,
  isRealPage,
  launchAndMeasure as measure,
  median,
  printLoad,
  startWithDevtools,
} from "./lib.mjs";

const runs = Number(process.env.VORNA_BENCH_RUNS ?? 5);
const scale = process.env.VORNA_BENCH_SCALE ?? "25";

test("start-up figures", async () => {
  const daemon = await startDaemon(["--scale", scale]);
  const env = appEnv(daemon);
  const real = isRealPage;
  const results = { real: [], floor: [] };
  // warm the caches
  await measure(APP, env, real);
  await measure(FLOOR, env, () => true);
  for (let i = 0; i < runs; i++) {
    results.real.push(await measure(APP, env, real));
    results.floor.push(await measure(FLOOR, env, () => true));
  }
  const later = [];
  for (let i = 0; i < runs; i++) {
    const app = await startWithDevtools(APP, [], env, real);
    const t0 = Date.now();
    const second = await launchOnce(daemon);
    later.push(Date.now() - t0);
    await app.stop();
    if (second.code !== 0) throw new Error(`later launch ended with ${second.code}`);
  }
  await daemon.stop();
  printLoad();
  const line = (name, values, unit) =>
    console.log(
      `${name}: median ${median(values).toFixed(1)} ${unit} (runs: ${values.map((v) => v.toFixed(0)).join(", ")})`,
    );
  const paint = (kind) => results[kind].map((r) => r.ms);
  const pss = (kind) => results[kind].map((r) => r.pss);
  line(`warm start to first paint, real page (--scale ${scale})`, paint("real"), "ms");
  line("warm start to first paint, floor program", paint("floor"), "ms");
  console.log(`first paint ratio: ${(median(paint("real")) / median(paint("floor"))).toFixed(2)}x (goal <= 1.15x)`);
  line("process tree PSS 10 s after first paint, real page", pss("real"), "MiB");
  line("process tree PSS 10 s after first paint, floor program", pss("floor"), "MiB");
  console.log(`PSS ratio: ${(median(pss("real")) / median(pss("floor"))).toFixed(2)}x (goal <= 1.10x)`);
  for (const kind of ["real", "floor"]) {
    const byKind = {};
    for (const run of results[kind])
      for (const [name, entry] of Object.entries(run.kinds)) (byKind[name] ??= []).push(entry);
    for (const [name, entries] of Object.entries(byKind)) {
      const med = (key) => median(entries.map((e) => e[key])).toFixed(1);
      console.log(
        `  ${kind} ${name} (x${entries[0].count}): PSS ${med("pss")} MiB (anon ${med("anon")}, file ${med("file")}, shmem ${med("shmem")})`,
      );
    }
  }
  line("later launch to exit", later, "ms");
});
