// A/B of launches of the real program beside its floors, run after run in one environment:
//   trivial floor     bench/floor: a one-line page
//   same-page floor   bench/page_floor showing a static copy of the real page as it stood 10 s after
//                     its first paint (its DOM, stylesheet and font; no script, no data, no channel)
// VORNA_BENCH_VARIANTS is a JSON list of environment objects for the real program (an "APP" entry
// names another binary), e.g. '[{}, {"QTWEBENGINE_CHROMIUM_FLAGS": "--num-raster-threads=1"}]'.
// Prints each one's median first paint and PSS per process kind (anonymous + shared memory / all)
// 10 s after the paint; then the PSS within the tree (lib.mjs treePss) per kind (anonymous + shared
// / file / all) and each run's totals (plain, within the tree, its browser and renderer); then per
// variant the line "ours X MiB, same-page floor Y MiB, trivial floor Z MiB".
// VORNA_BENCH_SETTLE_SECONDS (default 10) measures the variants that long after their paint instead
// (the floors stay at 10 s), e.g. 75 for the program after the page has read several states.
// VORNA_BENCH_FLOOR_ENV is a JSON object of environment for both floors, e.g.
// '{"QT_QUICK_BACKEND": "software", "QT_XCB_GL_INTEGRATION": "none"}' to draw them as the program does.
// Run: VORNA_E2E_ONLY=$PWD/bench/memory_variants.mjs tests/e2e/run; asserts nothing.
// The memory mechanisms, each against a build without it, at --scale 250 (December 2026; PSS within
// the tree, median and range of 5 runs 10 s after the paint / 3 runs 75 s after it): all in place
// 269.8 (269.5-270.7) / 247.6 (247.3-247.8) MiB; without the two arenas (platform/memory_arenas)
// 273.0 (271.4-273.1) / 250.2 (249.9-250.5), renderer and browser both higher; without large blocks
// kept returnable (platform/heap_policy) 272.8 (272.6-273.1) / 250.5 (250.1-250.7), all of it in
// the browser; without a trimming thread 270.2 (269.8-270.5) / 247.9 (247.0-248.2), no difference,
// so it went.
import { existsSync, rmSync } from "node:fs";
import { test } from "node:test";
import { APP, startDaemon } from "../tests/e2e/harness.mjs";
import { FLOOR, PAGE_FLOOR, appEnv, isRealPage, launchAndMeasure, median, pageCopyFolder, printLoad } from "./lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "25";
const runs = Number(process.env.VORNA_BENCH_RUNS ?? 3);
const variants = JSON.parse(process.env.VORNA_BENCH_VARIANTS ?? "[{}]");
const floorEnv = JSON.parse(process.env.VORNA_BENCH_FLOOR_ENV ?? "{}");
const settleMs = 1000 * Number(process.env.VORNA_BENCH_SETTLE_SECONDS ?? 10);

// anonymous + shared memory: what the process holds of its own
const own = (entry) => (entry ? entry.anon + entry.shmem : 0);

test("memory variants", async () => {
  const daemon = await startDaemon(["--scale", scale]);
  const base = appEnv(daemon);
  const real = isRealPage;
  const results = variants.map(() => []);
  const floor = [];
  const pageFloor = [];
  // the first launch warms the caches and gives the document the same-page floor shows
  const copy = existsSync(PAGE_FLOOR) ? pageCopyFolder((await launchAndMeasure(APP, base, real)).document) : null;
  if (!copy) await launchAndMeasure(APP, base, real);
  try {
    for (let i = 0; i < runs; i++) {
      floor.push(await launchAndMeasure(FLOOR, { ...base, ...floorEnv }, () => true));
      if (copy)
        pageFloor.push(
          await launchAndMeasure(PAGE_FLOOR, { ...base, ...floorEnv }, () => true, [copy, "/snapshot.html"]),
        );
      for (const [v, extra] of variants.entries())
        results[v].push(await launchAndMeasure(extra.APP ?? APP, { ...base, ...extra }, real, [], settleMs));
    }
  } finally {
    await daemon.stop();
    if (copy) rmSync(copy, { recursive: true, force: true });
  }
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
    // each run's figures, so that a difference can be told from the noise
    const runsOf = (of) =>
      rs
        .map((r) =>
          Object.values(of(r))
            .reduce((a, e) => a + e.pss, 0)
            .toFixed(1),
        )
        .join(" ");
    const browserOf = (of) => rs.map((r) => (of(r).browser?.pss ?? 0).toFixed(1)).join(" ");
    const rendererOf = (of) => rs.map((r) => (of(r).renderer?.pss ?? 0).toFixed(1)).join(" ");
    console.log(
      `${label}: runs: pss ${runsOf((r) => r.kinds)} | within the tree ${runsOf((r) => r.tree)} | browser ${browserOf((r) => r.tree)} | renderer ${rendererOf((r) => r.tree)}`,
    );
  };
  show("trivial floor", floor);
  if (copy) show("same-page floor", pageFloor);
  for (const [v, extra] of variants.entries()) show(JSON.stringify(extra), results[v]);
  const totals = (rs, of) => median(rs.map((r) => Object.values(of(r)).reduce((a, e) => a + e.pss, 0)));
  const byKind = (rs, of) => {
    const kinds = [...new Set(rs.flatMap((r) => Object.keys(of(r))))];
    return kinds.map((k) => `${k} ${median(rs.map((r) => of(r)[k]?.pss ?? 0)).toFixed(1)}`).join(", ");
  };
  for (const [measure, of] of [
    ["pss", (r) => r.kinds],
    ["pss within the tree", (r) => r.tree],
  ])
    for (const [v, extra] of variants.entries()) {
      const [ours, trivial] = [totals(results[v], of), totals(floor, of)];
      const same = copy ? totals(pageFloor, of) : NaN;
      console.log(
        `${JSON.stringify(extra)} ${measure}: ours ${ours.toFixed(1)} MiB, same-page floor ${same.toFixed(1)} MiB, ` +
          `trivial floor ${trivial.toFixed(1)} MiB (ours/trivial ${(ours / trivial).toFixed(3)}x, same-page/trivial ` +
          `${(same / trivial).toFixed(3)}x, ours/same-page ${(ours / same).toFixed(3)}x)`,
      );
      console.log(
        `  per process: ours ${byKind(results[v], of)} | same-page ${copy ? byKind(pageFloor, of) : "-"} | trivial ${byKind(floor, of)}`,
      );
    }
});
