// A/B of launches of the real program beside the floor, run after run in one environment:
// VORNA_BENCH_VARIANTS is a JSON list of environment objects (an "APP" entry names another binary),
// e.g. '[{}, {"QTWEBENGINE_CHROMIUM_FLAGS": "--num-raster-threads=1"}]'. Prints each one's median
// first paint and PSS per process kind (anonymous + shared memory / all) 10 s after the paint; then
// the PSS within the tree (lib.mjs treePssByKind) per kind (anonymous + shared / file / all).
// Run: VORNA_E2E_ONLY=$PWD/bench/memory_variants.mjs tests/e2e/run; asserts nothing.
import { test } from "node:test";
import { APP, startDaemon } from "../tests/e2e/harness.mjs";
import { FLOOR, appEnv, isRealPage, launchAndMeasure, median, printLoad } from "./lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "25";
const runs = Number(process.env.VORNA_BENCH_RUNS ?? 3);
const variants = JSON.parse(process.env.VORNA_BENCH_VARIANTS ?? "[{}]");

// anonymous + shared memory: what the process holds of its own
const own = (entry) => (entry ? entry.anon + entry.shmem : 0);

test("memory variants", async () => {
  const daemon = await startDaemon(["--scale", scale]);
  const base = appEnv(daemon);
  const real = isRealPage;
  const results = variants.map(() => []);
  const floor = [];
  await launchAndMeasure(APP, base, real);
  for (let i = 0; i < runs; i++) {
    floor.push(await launchAndMeasure(FLOOR, base, () => true));
    for (const [v, extra] of variants.entries())
      results[v].push(await launchAndMeasure(extra.APP ?? APP, { ...base, ...extra }, real));
  }
  await daemon.stop();
  printLoad();
  const show = (label, rs) => {
    const names = [...new Set(rs.flatMap((r) => Object.keys(r.kinds)))];
    const cells = names.map(
      (n) =>
        `${n} ${median(rs.map((r) => own(r.kinds[n]))).toFixed(1)}/${median(rs.map((r) => r.kinds[n]?.pss ?? 0)).toFixed(1)}`,
    );
    const totalPriv = median(rs.map((r) => Object.values(r.kinds).reduce((a, e) => a + own(e), 0)));
    const total = median(rs.map((r) => Object.values(r.kinds).reduce((a, e) => a + e.pss, 0)));
    console.log(
      `${label}: paint ${median(rs.map((r) => r.ms)).toFixed(0)} ms (${rs.map((r) => r.ms).join(" ")}), anon+shmem ${totalPriv.toFixed(1)} pss ${total.toFixed(1)} | ${cells.join(", ")}`,
    );
    const treeCells = names.map(
      (n) =>
        `${n} ${median(rs.map((r) => own(r.tree[n]))).toFixed(1)}/${median(rs.map((r) => r.tree[n]?.file ?? 0)).toFixed(1)}/${median(rs.map((r) => r.tree[n]?.pss ?? 0)).toFixed(1)}`,
    );
    const treeTotal = median(rs.map((r) => Object.values(r.tree).reduce((a, e) => a + e.pss, 0)));
    console.log(`${label}: pss within the tree ${treeTotal.toFixed(1)} | ${treeCells.join(", ")}`);
  };
  show("floor", floor);
  for (const [v, extra] of variants.entries()) show(JSON.stringify(extra), results[v]);
});
