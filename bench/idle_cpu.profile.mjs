// Run by bench/idle_cpu.sh --profile: where the hidden page's CPU goes while it idles against the
// demo daemon at its default tick: the renderer's timeline (top-level tasks by name), a sampling
// profile of the page's script (self time by function), the threads' CPU and the page faults of each
// process over the same seconds. DevTools itself costs a little; the figures are for attribution,
// the plain bench for the total. Prints, asserts nothing.
import { writeFileSync } from "node:fs";
import { test } from "node:test";
import { APP, startDaemon } from "../tests/e2e/harness.mjs";
import { faultsBetween, faultsOfTree, perfRecord } from "./idle_cpu.lib.mjs";
import { appEnv, printLoad, sleep, startWithDevtools, threadCpuOfTree, topThreads, treeOf } from "./lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "1";
const seconds = Number(process.env.VORNA_BENCH_SECONDS ?? 60);
const defaultTickMs = "20000";
// A file name: the trace is also written there, in Chromium's trace format (open it in Perfetto).
const traceFile = process.env.VORNA_BENCH_TRACE;

// Renderer main-thread self time by slice name (a slice's thread time less that of the slices in it).
function timeline(events) {
  const main = events.find((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain");
  if (!main) return [];
  const slices = events
    .filter((e) => e.ph === "X" && e.pid === main.pid && e.tid === main.tid && e.dur)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const stack = [];
  for (const e of slices) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
    if (stack.length) stack.at(-1).child += e.tdur ?? e.dur;
    e.child = 0;
    stack.push(e);
  }
  const totals = new Map();
  for (const e of slices) {
    const key = e.name === "FunctionCall" ? `FunctionCall ${e.args?.data?.functionName || ""}` : e.name;
    const t = totals.get(key) ?? { ms: 0, count: 0 };
    t.ms += ((e.tdur ?? e.dur) - e.child) / 1000;
    t.count++;
    totals.set(key, t);
  }
  return [...totals].sort((a, b) => b[1].ms - a[1].ms);
}

// Self time by function from a CPU profile (Profiler domain).
function selfTimes(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const ticks = new Map();
  const dt = profile.timeDeltas;
  profile.samples.forEach((id, i) => ticks.set(id, (ticks.get(id) ?? 0) + (dt[i + 1] ?? 0)));
  const byName = new Map();
  for (const [id, us] of ticks) {
    const f = byId.get(id).callFrame;
    const key = `${f.functionName || "(anonymous)"} ${f.url.split("/").pop()}:${f.lineNumber + 1}:${f.columnNumber + 1}`;
    byName.set(key, (byName.get(key) ?? 0) + us / 1000);
  }
  return [...byName].sort((a, b) => b[1] - a[1]);
}

test(`idle profile at --scale ${scale}, window hidden`, async () => {
  const daemon = await startDaemon(["--scale", scale, "--tick-ms", defaultTickMs]);
  const app = await startWithDevtools(APP, ["--hidden"], appEnv(daemon), (url) => url.startsWith("app://localhost/"));
  try {
    const cdp = app.page._client();
    await cdp.send("Network.disable");
    await sleep(15000);
    printLoad();
    const before = { threads: threadCpuOfTree(app.child.pid), faults: faultsOfTree(app.child.pid) };
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
    await cdp.send("Profiler.start");
    const trace = [];
    cdp.on("Tracing.dataCollected", (e) => trace.push(...e.value));
    const done = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
    await cdp.send("Tracing.start", {
      traceConfig: {
        includedCategories: [
          "devtools.timeline",
          "v8",
          "v8.execute",
          "blink",
          "toplevel",
          "loading",
          "disabled-by-default-v8.gc",
        ],
      },
    });
    const stopPerf = perfRecord(app.child.pid);
    const t0 = Date.now();
    await sleep(seconds * 1000);
    await stopPerf();
    await cdp.send("Tracing.end");
    await done;
    const { profile } = await cdp.send("Profiler.stop");
    if (traceFile) writeFileSync(traceFile, JSON.stringify({ traceEvents: trace }));
    const elapsed = (Date.now() - t0) / 1000;
    const after = { threads: threadCpuOfTree(app.child.pid), faults: faultsOfTree(app.child.pid) };
    printLoad();
    const visibility = await app.page.evaluate(() => document.visibilityState);
    console.log(`${elapsed.toFixed(0)} s hidden at --scale ${scale} (document ${visibility})`);
    console.log(`busiest threads: ${topThreads(before.threads, after.threads, 12)}`);
    console.log(`page faults: ${faultsBetween(before.faults, after.faults)}`);
    console.log("renderer main thread, self time by slice (ms, count):");
    for (const [name, t] of timeline(trace).slice(0, 20))
      console.log(`  ${t.ms.toFixed(1).padStart(8)}  ${t.count}  ${name}`);
    const gc = trace.filter((e) =>
      /^(MinorGC|MajorGC|V8.GC_SCAVENGER|V8.GC_MC_BACKGROUND|V8.GCScavenger)/.test(e.name),
    );
    console.log(`gc slices: ${gc.length}`);
    console.log("script self time by function (ms):");
    for (const [name, ms] of selfTimes(profile).slice(0, 30)) console.log(`  ${ms.toFixed(1).padStart(8)}  ${name}`);
  } finally {
    await app.stop();
    await daemon.stop();
  }
});
