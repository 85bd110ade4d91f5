// Where the memory of one launch sits 10 s after its first paint, the real program beside the floors
// (trivial; page_floor with a static copy of the real page as measured, and with the real page and
// its script, nothing answering its commands):
// the page's script heap (before and after a collection) and DOM counters, and each process's
// mappings grouped by name, plainly and counted within the tree. VORNA_BENCH_SNAPSHOT=PREFIX also
// writes a heap snapshot of each page, VORNA_BENCH_SMAPS=PREFIX each process's smaps.
// (The engine's memory-infra dump, Tracing.requestMemoryDump, ends this engine's DevTools session.)
// Run: VORNA_E2E_ONLY=$PWD/bench/memory_breakdown.mjs tests/e2e/run; prints, asserts nothing.
import { existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { test } from "node:test";
import { APP, startDaemon } from "../tests/e2e/harness.mjs";
import {
  DIST,
  FLOOR,
  PAGE_FLOOR,
  appEnv,
  firstPaintTime,
  isRealPage,
  kindOf,
  pageCopyFolder,
  sleep,
  startWithDevtools,
  treeOf,
  treePss,
} from "./lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "25";
const mib = (b) => (b / 1048576).toFixed(1);
const extraArgs = (process.env.VORNA_BENCH_ARGS ?? "").split(" ").filter(Boolean);

// The process's mappings grouped by name (anonymous ones by their size class), PSS in MiB.
function parentOf(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
}

function printSmaps(label, pid) {
  let text;
  let kind;
  try {
    text = readFileSync(`/proc/${pid}/smaps`, "utf8");
    const args = readFileSync(`/proc/${pid}/cmdline`, "utf8").split(/[\0 ]/);
    kind = (args.find((a) => a.startsWith("--type=")) ?? "browser").replace("--type=", "");
    // a renderer may keep its zygote's command line
    if (kind === "zygote" && /--type=zygote/.test(readFileSync(`/proc/${parentOf(pid)}/cmdline`, "utf8")))
      kind = "renderer";
  } catch {
    return;
  }
  const groups = {};
  let name = null;
  let size = 0;
  for (const line of text.split("\n")) {
    const head = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (head) {
      const [a, b] = line
        .split(" ")[0]
        .split("-")
        .map((x) => parseInt(x, 16));
      size = b - a;
      name =
        head[1] ||
        `[anon ${size >= 1 << 30 ? ">=1G" : size >= 1 << 21 ? ">=2M" : size >= 1 << 17 ? ">=128K" : "<128K"}]`;
      name = name.replace(/.*\//, "");
      continue;
    }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss && name) (groups[name] ??= [0, 0])[0] += Number(pss[1]);
    const anon = /^Anonymous:\s+(\d+) kB/.exec(line);
    if (anon && name) groups[name][1] += Number(anon[1]);
  }
  const rows = Object.entries(groups)
    .filter(([, [p]]) => p >= 512)
    .sort((x, y) => y[1][0] - x[1][0])
    .map(([n, [p, a]]) => `${n} ${(p / 1024).toFixed(1)}${a ? `(a${(a / 1024).toFixed(1)})` : ""}`);
  console.log(`${label} ${kind} ${pid} smaps: ${rows.join(", ")}`);
}

// The tree's pages grouped by process kind and mapping (lib.mjs treePss: each page counted once in
// the tree), MiB; "(a)" marks a file mapping's own copied pages.
function printTreeGroups(label, pid) {
  const groups = treePss(pid, (kind, cls, name) => {
    // the engine's shared memory (tiles, mostly) is one mapping per buffer
    if (cls === "shmem" && name.startsWith("/dev/shm/")) return `${kind}\t[engine shared memory]`;
    const base = name.replace(/.*\//, "") || "[anon]";
    return `${kind}\t${cls === "anon" && name.startsWith("/") ? `${base}(a)` : base}`;
  });
  const kinds = {};
  for (const [key, mib] of Object.entries(groups)) {
    const [kind, name] = key.split("\t");
    (kinds[kind] ??= []).push([name, mib]);
  }
  for (const [kind, rows] of Object.entries(kinds)) {
    const total = rows.reduce((a, [, mib]) => a + mib, 0);
    const shown = rows
      .filter(([, mib]) => mib >= 0.5)
      .sort((x, y) => y[1] - x[1])
      .map(([name, mib]) => `${name} ${mib.toFixed(1)}`);
    console.log(`${label} ${kind} within the tree ${total.toFixed(1)}: ${shown.join(", ")}`);
  }
}

// Gives the page's document as it stood when measured.
async function look(label, binary, env, pageUrl, args = extraArgs) {
  const app = await startWithDevtools(binary, args, env, pageUrl);
  try {
    await firstPaintTime(app.page);
    await sleep(10000);
    const cdp = await app.page.createCDPSession();
    const heap = await cdp.send("Runtime.getHeapUsage");
    const dom = await cdp.send("Memory.getDOMCounters");
    console.log(
      `${label} heap: used ${mib(heap.usedSize)} total ${mib(heap.totalSize)} embedder ${mib(heap.embedderHeapUsedSize ?? 0)} backing ${mib(heap.backingStorageSize ?? 0)}`,
    );
    console.log(`${label} DOM: ${JSON.stringify(dom)}`);
    await cdp.send("HeapProfiler.collectGarbage");
    const heap2 = await cdp.send("Runtime.getHeapUsage");
    console.log(`${label} heap after a collection: used ${mib(heap2.usedSize)} total ${mib(heap2.totalSize)}`);
    for (const p of treeOf(app.child.pid)) {
      printSmaps(label, p);
      if (process.env.VORNA_BENCH_SMAPS)
        try {
          writeFileSync(
            `${process.env.VORNA_BENCH_SMAPS}.${label}.${kindOf(p)}.${p}`,
            readFileSync(`/proc/${p}/smaps`),
          );
        } catch {}
    }
    printTreeGroups(label, app.child.pid);
    if (process.env.VORNA_BENCH_SNAPSHOT) {
      const parts = [];
      cdp.on("HeapProfiler.addHeapSnapshotChunk", (e) => parts.push(e.chunk));
      await cdp.send("HeapProfiler.takeHeapSnapshot", { reportProgress: false });
      const fs = await import("node:fs");
      fs.writeFileSync(`${process.env.VORNA_BENCH_SNAPSHOT}.${label}.heapsnapshot`, parts.join(""));
    }
    return await app.page.evaluate(() => document.documentElement.outerHTML);
  } finally {
    await app.stop();
  }
}

test("memory breakdown", async () => {
  const daemon = await startDaemon(["--scale", scale]);
  const env = appEnv(daemon);
  let copy = null;
  try {
    const document = await look("real", APP, env, isRealPage);
    await look("floor", FLOOR, env, () => true);
    if (existsSync(PAGE_FLOOR)) {
      copy = pageCopyFolder(document);
      await look("same-page-floor", PAGE_FLOOR, env, () => true, [copy, "/snapshot.html"]);
      await look("real-page-floor", PAGE_FLOOR, env, () => true, [DIST, "/index.html"]);
    }
  } finally {
    await daemon.stop();
    if (copy) rmSync(copy, { recursive: true, force: true });
  }
});
