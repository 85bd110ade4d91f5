// A/B of launches of the real program beside the floor, run after run in one environment:
// VORNA_BENCH_VARIANTS is a JSON list of environment objects (an "APP" entry names another binary),
// e.g. '[{}, {"QTWEBENGINE_CHROMIUM_FLAGS": "--num-raster-threads=1"}]'. Prints each one's median
// first paint and PSS per process kind (anonymous + shared memory / all) 10 s after the paint.
// Run: VORNA_E2E_ONLY=$PWD/bench/memory_variants.mjs tests/e2e/run; asserts nothing.
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { APP, startDaemon } from "../tests/e2e/harness.mjs";
import { FLOOR, appEnv, firstPaintTime, median, sleep, startWithDevtools, treeOf, printLoad } from "./lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "25";
const runs = Number(process.env.VORNA_BENCH_RUNS ?? 3);
const variants = JSON.parse(process.env.VORNA_BENCH_VARIANTS ?? "[{}]");

function parentOf(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
}

function kinds(pid) {
  const out = {};
  for (const p of treeOf(pid)) {
    try {
      const args = readFileSync(`/proc/${p}/cmdline`, "utf8").split(/[\0 ]/);
      let kind = (args.find((a) => a.startsWith("--type=")) ?? "browser").replace("--type=", "");
      // a renderer may keep its zygote's command line
      if (kind === "zygote" && /--type=zygote/.test(readFileSync(`/proc/${parentOf(p)}/cmdline`, "utf8")))
        kind = "renderer";
      const r = readFileSync(`/proc/${p}/smaps_rollup`, "utf8");
      const f = (n) => Number(new RegExp(`^${n}:\\s+(\\d+) kB`, "m").exec(r)?.[1] ?? 0) / 1024;
      const e = (out[kind] ??= { pss: 0, priv: 0 });
      e.pss += f("Pss");
      e.priv += f("Pss_Anon") + f("Pss_Shmem");
    } catch {}
  }
  return out;
}

async function once(binary, env, pageUrl) {
  const started = Date.now();
  const app = await startWithDevtools(binary, [], env, pageUrl);
  try {
    const paint = await firstPaintTime(app.page);
    await sleep(10000);
    return { ms: paint - started, kinds: kinds(app.child.pid) };
  } finally {
    await app.stop();
  }
}

test("memory variants", async () => {
  const daemon = await startDaemon(["--scale", scale]);
  const base = appEnv(daemon);
  const real = (url) => url.startsWith("app://localhost/");
  const results = variants.map(() => []);
  const floor = [];
  await once(APP, base, real);
  for (let i = 0; i < runs; i++) {
    floor.push(await once(FLOOR, base, () => true));
    for (const [v, extra] of variants.entries())
      results[v].push(await once(extra.APP ?? APP, { ...base, ...extra }, real));
  }
  await daemon.stop();
  printLoad();
  const show = (label, rs) => {
    const names = [...new Set(rs.flatMap((r) => Object.keys(r.kinds)))];
    const cells = names.map(
      (n) =>
        `${n} ${median(rs.map((r) => r.kinds[n]?.priv ?? 0)).toFixed(1)}/${median(rs.map((r) => r.kinds[n]?.pss ?? 0)).toFixed(1)}`,
    );
    const totalPriv = median(rs.map((r) => Object.values(r.kinds).reduce((a, e) => a + e.priv, 0)));
    const total = median(rs.map((r) => Object.values(r.kinds).reduce((a, e) => a + e.pss, 0)));
    console.log(
      `${label}: paint ${median(rs.map((r) => r.ms)).toFixed(0)} ms (${rs.map((r) => r.ms).join(" ")}), anon+shmem ${totalPriv.toFixed(1)} pss ${total.toFixed(1)} | ${cells.join(", ")}`,
    );
  };
  show("floor", floor);
  for (const [v, extra] of variants.entries()) show(JSON.stringify(extra), results[v]);
});
