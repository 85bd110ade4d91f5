// Helpers of the whole-program benchmarks (run inside tests/e2e/run's environment): processes
// under DevTools, the process tree's CPU time and PSS, medians. The floor programs come from a build
// with the benchmarks (`scripts/build --bench`, as scripts/test builds).
import { execFile, spawn } from "node:child_process";
import {
  closeSync,
  cpSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  readFileSync,
  readSync,
  readdirSync,
  writeFileSync,
} from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { promisify } from "node:util";
import { APP, freePort, until } from "../tests/e2e/harness.mjs";

// puppeteer-core is installed with the end-to-end tests
const puppeteer = createRequire(new URL("../tests/e2e/package.json", import.meta.url))("puppeteer-core");

const run = promisify(execFile);

export const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
export const FLOOR = process.env.VORNA_BENCH_FLOOR ?? path.join(path.dirname(APP), "bench/floor/vorna-bench-floor");
export const BODY_FLOOR =
  process.env.VORNA_BENCH_BODY_FLOOR ?? path.join(ROOT, "build/linux/bench/body_floor/vorna-bench-body-floor");

export const PAGE_FLOOR =
  process.env.VORNA_BENCH_PAGE_FLOOR ?? path.join(ROOT, "build/linux/bench/page_floor/vorna-bench-page-floor");
export const DIST = path.join(ROOT, "ui/dist");

// The document without what would run or be refused: scripts, preloads, the policy (the program's
// policy refuses inline style elements, so they go too).
export const staticCopy = (html) =>
  "<!doctype html>" +
  html
    .replace(/<script\b[\s\S]*?<\/script>/gi, "")
    .replace(/<style\b[\s\S]*?<\/style>/gi, "")
    .replace(/<link\b[^>]*rel="modulepreload"[^>]*>/gi, "")
    .replace(/<meta\b[^>]*http-equiv="Content-Security-Policy"[^>]*>/gi, "");

/** A folder with the web build and snapshot.html, a static copy of the document `html`. */
export function pageCopyFolder(html) {
  const folder = mkdtempSync(path.join(os.tmpdir(), "vorna-page-floor-"));
  cpSync(DIST, folder, { recursive: true });
  writeFileSync(path.join(folder, "snapshot.html"), staticCopy(html));
  return folder;
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function appEnv(daemon, debugPort) {
  const env = { ...process.env, VORNA_DESKTOP_PORT: String(daemon.port), VORNA_CLIENT_TOKEN_FILE: daemon.tokenFile };
  if (debugPort) env.QTWEBENGINE_REMOTE_DEBUGGING = `127.0.0.1:${debugPort}`;
  else delete env.QTWEBENGINE_REMOTE_DEBUGGING;
  return env;
}

/** The process and all its descendants. */
export function treeOf(pid) {
  const pids = [];
  const stack = [pid];
  while (stack.length) {
    const p = stack.pop();
    pids.push(p);
    try {
      for (const task of readFileSync(`/proc/${p}/task/${p}/children`, "utf8").split(" ").filter(Boolean))
        stack.push(Number(task));
    } catch {}
  }
  return pids;
}

/** Proportional set size of the process and all its descendants, in MiB. */
export function pssOfTree(pid) {
  let total = 0;
  for (const p of treeOf(pid)) {
    try {
      const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${p}/smaps_rollup`, "utf8"));
      if (match) total += Number(match[1]);
    } catch {}
  }
  return total / 1024;
}

/** CPU seconds (user and system, waited-for children included) of the process and its descendants. */
export function cpuOfTree(pid) {
  let ticks = 0;
  for (const p of treeOf(pid)) {
    try {
      const stat = readFileSync(`/proc/${p}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      // fields[11..14]: utime, stime, cutime, cstime
      ticks += Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]);
    } catch {}
  }
  return ticks / 100; // USER_HZ
}

/** Starts `binary` with DevTools; gives its process, browser and first page matching `pageUrl`. */
export async function startWithDevtools(binary, args, env, pageUrl = () => true) {
  const debugPort = await freePort();
  const child = spawn(binary, args, {
    env: { ...env, QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}` },
    stdio: ["ignore", "ignore", "pipe"],
  });
  let stderr = "";
  child.stderr.on("data", (c) => (stderr += c));
  const exited = new Promise((resolve) => child.once("exit", resolve));
  let ended = false;
  exited.then(() => (ended = true));
  await until(
    async () => {
      if (ended) throw new Error(`${binary} ended: ${stderr}`);
      return (await fetch(`http://127.0.0.1:${debugPort}/json/version`)).ok;
    },
    { what: "DevTools" },
  );
  const browser = await puppeteer.connect({
    browserURL: `http://127.0.0.1:${debugPort}`,
    defaultViewport: null,
    protocolTimeout: 900000,
  });
  const page = await until(
    async () => {
      for (const p of await browser.pages()) if (pageUrl(p.url())) return p;
      return null;
    },
    { what: "the page" },
  );
  return {
    child,
    browser,
    page,
    stop: async () => {
      browser.disconnect();
      if (!ended) child.kill("SIGKILL");
      await exited;
    },
  };
}

/** Epoch milliseconds of the page's first contentful paint, once it has happened. */
export function firstPaintTime(page) {
  return until(
    () =>
      page.evaluate(() => {
        const entry = performance.getEntriesByName("first-contentful-paint")[0];
        return entry ? performance.timeOrigin + entry.startTime : null;
      }),
    { what: "first paint", timeout: 30000 },
  );
}

/** The real program's page (the floor's page is whatever it shows). */
export const isRealPage = (url) => url.startsWith("app://localhost/");

function parentOf(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
}

/** The engine's process kind of `pid`, told apart by its --type switch (none: the browser process). */
export function kindOf(pid) {
  try {
    // the zygote's children rewrite their command line into one space-separated text
    const args = readFileSync(`/proc/${pid}/cmdline`, "utf8").split(/[\0 ]/);
    const type = args.find((a) => a.startsWith("--type="));
    if (!type) return "browser";
    const kind = type.slice("--type=".length);
    // a zygote's child keeps the zygote's command line when it cannot rewrite it (the environment
    // was changed before the engine started): a page's renderer
    if (kind === "zygote" && kindOf(parentOf(pid)) === "zygote") return "renderer";
    return kind === "utility"
      ? `utility(${(args.find((a) => a.startsWith("--utility-sub-type=")) ?? "").split(".").pop()})`
      : kind;
  } catch {
    return "gone";
  }
}

/** PSS per process kind of the tree, in MiB, split into anonymous, file-backed and shared-memory pages. */
export function pssByKind(pid) {
  const kinds = {};
  for (const p of treeOf(pid)) {
    let rollup;
    try {
      rollup = readFileSync(`/proc/${p}/smaps_rollup`, "utf8");
    } catch {
      continue;
    }
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(rollup)?.[1] ?? 0) / 1024;
    const entry = (kinds[kindOf(p)] ??= { count: 0, pss: 0, anon: 0, file: 0, shmem: 0 });
    entry.count += 1;
    entry.pss += field("Pss");
    entry.anon += field("Pss_Anon");
    entry.file += field("Pss_File");
    entry.shmem += field("Pss_Shmem");
  }
  return kinds;
}

const isSharedMemory = (name) => /^(\/dev\/shm\/|\/memfd:|memfd:|\/SYSV|SYSV)/.test(name);

// The resident pages of one process as [physical frame, class, mapping name] triples, the class
// "anon" (the process's own, copy-on-write ones in file mappings included), "shmem" or "file".
// Needs root to see the frames.
function residentFrames(pid) {
  const frames = [];
  const smaps = readFileSync(`/proc/${pid}/smaps`, "utf8");
  const fd = openSync(`/proc/${pid}/pagemap`, "r");
  try {
    const chunk = Buffer.alloc(1 << 20);
    for (const m of smaps.matchAll(/^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+[ \t]*(.*)\n(?:.*\n)*?Rss:\s+(\d+) kB/gm)) {
      if (m[4] === "0") continue;
      const name = m[3];
      const shared = isSharedMemory(name) ? "shmem" : "file";
      const end = parseInt(m[2], 16) / 4096;
      for (let page = parseInt(m[1], 16) / 4096; page < end;) {
        const count = Math.min(end - page, chunk.length / 8);
        const got = readSync(fd, chunk, 0, count * 8, page * 8) / 8;
        if (got === 0) break;
        const words = new Uint32Array(chunk.buffer, chunk.byteOffset, got * 2);
        for (let i = 0; i < got; i++) {
          const high = words[2 * i + 1];
          // bit 63: present; bit 61: a file page or shared memory
          if (high & 0x80000000)
            frames.push([(high & 0x7fffff) * 2 ** 32 + words[2 * i], high & 0x20000000 ? shared : "anon", name]);
        }
        page += got;
      }
    }
  } finally {
    closeSync(fd);
  }
  return frames;
}

/**
 * PSS as if nothing outside the tree shared its pages: each resident page counts once across the
 * tree, split among the tree's processes that map it. Plain PSS also splits the engine's libraries
 * with every other program that has them mapped (other launches on a shared machine), which makes
 * it swing by tens of MiB from one launch to the next. `keyOf(kind, pageClass, mappingName)` names
 * the group a page's share goes to; gives MiB per group.
 */
export function treePss(pid, keyOf) {
  const perProcess = [];
  const holders = new Map();
  for (const p of treeOf(pid)) {
    try {
      const frames = residentFrames(p);
      perProcess.push([kindOf(p), frames]);
      for (const [frame] of frames) holders.set(frame, (holders.get(frame) ?? 0) + 1);
    } catch {}
  }
  const groups = {};
  for (const [kind, frames] of perProcess)
    for (const [frame, cls, name] of frames) {
      const key = keyOf(kind, cls, name);
      groups[key] = (groups[key] ?? 0) + 4 / 1024 / holders.get(frame);
    }
  return groups;
}

/** treePss per process kind: { pss, anon, file, shmem } in MiB. */
export function treePssByKind(pid) {
  const kinds = {};
  for (const [key, mib] of Object.entries(treePss(pid, (kind, cls) => `${kind}\t${cls}`))) {
    const [kind, cls] = key.split("\t");
    const entry = (kinds[kind] ??= { pss: 0, anon: 0, file: 0, shmem: 0 });
    entry.pss += mib;
    entry[cls] += mib;
  }
  return kinds;
}

/**
 * Spawns `binary`, waits for the first contentful paint of its page matching `pageUrl`, then `settleMs`;
 * gives the ms from spawn to that paint, the tree's PSS, its PSS per process kind (plainly and within
 * the tree) and the page's document as it then stands.
 */
export async function launchAndMeasure(binary, env, pageUrl, args = [], settleMs = 10000) {
  const started = Date.now();
  const app = await startWithDevtools(binary, args, env, pageUrl);
  try {
    const paint = await firstPaintTime(app.page);
    await sleep(settleMs);
    const pid = app.child.pid;
    const measured = { ms: paint - started, pss: pssOfTree(pid), kinds: pssByKind(pid), tree: treePssByKind(pid) };
    // read after the measures: the copy is made inside the page
    return { ...measured, document: await app.page.evaluate(() => document.documentElement.outerHTML) };
  } finally {
    await app.stop();
  }
}

export function printLoad() {
  console.log(`machine load: ${readFileSync("/proc/loadavg", "utf8").trim()}`);
}

/** CPU seconds of every thread of the process tree, summed by "process:thread" name. */
export function threadCpuOfTree(pid) {
  const byName = new Map();
  for (const p of treeOf(pid)) {
    let processName = "";
    try {
      processName = readFileSync(`/proc/${p}/comm`, "utf8").trim();
      for (const task of readdirSync(`/proc/${p}/task`)) {
        const stat = readFileSync(`/proc/${p}/task/${task}/stat`, "utf8");
        const name = `${processName}:${stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"))}`;
        const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        byName.set(name, (byName.get(name) ?? 0) + (Number(fields[11]) + Number(fields[12])) / 100);
      }
    } catch {}
  }
  return byName;
}

/** The `count` threads that used the most CPU between two readings of threadCpuOfTree. */
export function topThreads(before, after, count = 8) {
  return [...after]
    .map(([name, seconds]) => [name, seconds - (before.get(name) ?? 0)])
    .filter(([, seconds]) => seconds > 0)
    .sort((a, b) => b[1] - a[1])
    .slice(0, count)
    .map(([name, seconds]) => `${name} ${seconds.toFixed(2)} s`)
    .join(", ");
}

// A second instance needs a runtime folder and a home of its own, or it hands over to the first.
export function ownHomeEnv(env, name) {
  const home = path.join(process.env.VORNA_E2E_WORK ?? "/tmp", name);
  const dirs = { HOME: home, XDG_RUNTIME_DIR: path.join(home, "run"), XDG_CONFIG_HOME: path.join(home, ".config") };
  Object.assign(dirs, { XDG_DATA_HOME: path.join(home, ".local/share"), XDG_CACHE_HOME: path.join(home, ".cache") });
  for (const dir of Object.values(dirs)) mkdirSync(dir, { recursive: true, mode: 0o700 });
  return { ...env, ...dirs };
}

// curl's own time for the same request (time_total: connect to the last byte, without its start-up).
export async function curlTimes(daemon, path, count) {
  const ms = [];
  for (let i = 0; i < count + 2; i++) {
    const { stdout } = await run("curl", [
      "-s",
      "-o",
      "/dev/null",
      "-w",
      "%{time_total}",
      "-H",
      `X-VORNA-Token: ${daemon.token}`,
      `http://127.0.0.1:${daemon.port}${path}`,
    ]);
    ms.push(Number(stdout) * 1000);
  }
  return ms.slice(2);
}
