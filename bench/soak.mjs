// The soak run behind bench/soak, under the end-to-end harness: the demo daemon pulsing fast while the
// page sends commands of all seven kinds, faults switched on and off, evolution steps that raise a
// known number of notices; then memory, threads and idle CPU of the whole process tree.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { closeWindow, startApp, startDaemon, until, visibleWindows } from "../tests/e2e/harness.mjs";

const PULSES = Number(process.env.VORNA_SOAK_PULSES ?? 100000);
const COMMANDS = Number(process.env.VORNA_SOAK_COMMANDS ?? 10000);
const SECOND = 1000;
const started = Date.now();
// The load stops by then at the latest, leaving time for the idle figures inside 15 minutes.
const LOAD_DEADLINE = started + 10.3 * 60 * SECOND;
const FAST_PULSE_MS = 1;
const WARM_UP_PULSES = 5000;
const WARM_UP_COMMANDS = 1000;
// How long the commands are spread over: about the time the pulses take at the watcher's pace.
const LOAD_TARGET_SECONDS = Number(process.env.VORNA_SOAK_LOAD_SECONDS ?? 420);
const IDLE_PULSE_MS = 10000;
const REAP_WAIT = 13 * SECOND; // the blocking pool's 10-second keep-alive, and some
const OUT_FILE = path.join(path.dirname(new URL(import.meta.url).pathname), "out", "soak.json");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The program and every process it started (the web engine's), from /proc.
function processTree(root) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch {
      // gone meanwhile
    }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) tree.push(...(children.get(tree[i]) ?? []));
  return tree;
}

// The program's own threads by name: the runtime's workers, the blocking pool, the watcher and the
// start-menu thread (the web engine's threads are not counted).
const OWN_THREADS = new Set(["vorna-worker", "vorna-blocking", "vorna-pulse", "vorna-startmenu"]);
function ownThreads(pid) {
  const names = {};
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try {
      const name = readFileSync(`/proc/${pid}/task/${task}/comm`, "utf8").trim();
      if (OWN_THREADS.has(name)) names[name] = (names[name] ?? 0) + 1;
    } catch {
      // ended meanwhile
    }
  }
  return names;
}

// CPU time of each thread of a process in nanoseconds (the scheduler's own count, finer than the
// 10 ms ticks of /proc/PID/stat), summed by thread name.
function threadCpu(pid) {
  const used = {};
  for (const task of readdirSync(`/proc/${pid}/task`)) {
    try {
      const name = readFileSync(`/proc/${pid}/task/${task}/comm`, "utf8").trim();
      const ns = Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8").split(" ")[0]);
      used[name] = (used[name] ?? 0) + ns;
    } catch {
      // ended meanwhile
    }
  }
  return used;
}

const sameCounts = (a, b) => JSON.stringify(Object.entries(a).sort()) === JSON.stringify(Object.entries(b).sort());

function treeFigures(root) {
  const figures = { processes: 0, pssKiB: 0, pssAnonKiB: 0, threads: 0, mainThreads: 0, cpuNs: 0, byProcess: {} };
  figures.ownThreads = ownThreads(root);
  for (const pid of processTree(root)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      const pss = Number(/^Pss:\s+(\d+) kB/m.exec(rollup)[1]);
      // The anonymous part is the program's own memory; the rest is its share of mapped files
      // (the web engine's libraries above all), which moves with how many other processes map them.
      const pssAnon = Number(/^Pss_Anon:\s+(\d+) kB/m.exec(rollup)[1]);
      const threads = Number(/^Threads:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
      const name = readFileSync(`/proc/${pid}/comm`, "utf8").trim();
      const cpu = threadCpu(pid);
      // utime + stime of the whole process, threads that ended included, in 10 ms ticks
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const cpuNs = (Number(fields[11]) + Number(fields[12])) * 1e7;
      figures.processes += 1;
      figures.pssKiB += pss;
      figures.pssAnonKiB += pssAnon;
      figures.threads += threads;
      figures.cpuNs += cpuNs;
      if (pid === root) figures.mainThreads = threads;
      figures.byProcess[`${pid} ${name}`] = { pssKiB: pss, pssAnonKiB: pssAnon, cpuNs, threads: cpu };
    } catch {
      // gone meanwhile
    }
  }
  return figures;
}

// The command mix: all seven commands, with arguments the daemon answers without changing its
// state (unknown ids are refused), and one call that fails the job-name check and sends nothing.
const MIX = [
  ["daemon_state", {}],
  ["daemon_status", {}],
  ["run_collector", { job: "soak_probe" }],
  ["answer_question", { id: "soak-question", choice: "yes" }],
  ["ask_vorna", { question: "  How is my score today?\n" }],
  ["score_coach", {}],
  ["decide_fix", { id: "fx-00000000", decision: "retry", reason: "soak" }],
  ["run_collector", { job: "Not A Job" }],
];

// Installs the page's counters of the pulses and outages it receives.
function instrumentPage(page) {
  return page.evaluate(() => {
    const bridge = window.__VORNA_BRIDGE__;
    const soak = (window.__soak = { pulses: 0, downs: 0, last: "" });
    // Members sorted, so a pulse compares equal to the daemon's current one whatever their order.
    const canonical = (value) =>
      Array.isArray(value)
        ? value.map(canonical)
        : value !== null && typeof value === "object"
          ? Object.fromEntries(
              Object.keys(value)
                .sort()
                .map((key) => [key, canonical(value[key])]),
            )
          : value;
    window.__canonical = (value) => JSON.stringify(canonical(value));
    return Promise.all([
      bridge.listen("pulse", (e) => {
        soak.pulses += 1;
        soak.last = e.payload;
      }),
      bridge.listen("daemon-down", () => (soak.downs += 1)),
    ]);
  });
}

// Starts `count` commands in the page, `concurrency` at a time, without holding a DevTools call open.
function startCommands(page, count, concurrency, mix, gapMs = 0) {
  return page.evaluate(
    (n, width, table, gap) => {
      const load = (window.__load = {
        issued: 0,
        settled: 0,
        twice: 0,
        ok: 0,
        failed: 0,
        notRunning: 0,
        checkFailed: 0,
        maxMs: 0,
        byCommand: {},
        failures: {},
        done: false,
      });
      const bridge = window.__VORNA_BRIDGE__;
      async function worker() {
        while (load.issued < n && !window.__stopLoad) {
          const [command, args] = table[load.issued % table.length];
          load.issued += 1;
          const begun = Date.now();
          let answers = 0;
          const settle = (ok, value) => {
            answers += 1;
            if (answers > 1) {
              load.twice += 1;
              return;
            }
            load.settled += 1;
            load.maxMs = Math.max(load.maxMs, Date.now() - begun);
            const tally = (load.byCommand[command] ??= { ok: 0, failed: 0 });
            if (ok) {
              load.ok += 1;
              tally.ok += 1;
            } else {
              load.failed += 1;
              tally.failed += 1;
              if (value === "VORNA-1 is not running (nothing answers on the loopback port)") load.notRunning += 1;
              if (value === "unknown collector name") load.checkFailed += 1;
              tally.failures ??= {};
              tally.failures[value] = (tally.failures[value] ?? 0) + 1;
            }
          };
          await bridge.invoke(command, args).then(
            (value) => settle(true, value),
            (value) => settle(false, value),
          );
          if (gap > 0) await new Promise((resolve) => setTimeout(resolve, gap));
        }
      }
      Promise.all(Array.from({ length: width }, worker)).then(() => (load.done = true));
    },
    count,
    concurrency,
    mix,
    gapMs,
  );
}

const FAULTS = ["error-500-json", "reset-mid-body", "refuse", "bad-status-line", "revoked", "oversized"];
// Evolution steps in pairs whose second step raises exactly one notice once the first has been seen.
const STEPS = [
  ["critical", 1],
  ["recover", 0],
  ["blind", 1],
  ["score-rise", 0],
  ["score-drop", 1],
  ["clear", 0],
];

const ENDPOINTS = {
  daemon_status: "/api/pulse",
  run_collector: "/api/run",
  answer_question: "/api/answer",
  ask_vorna: "/api/ask",
  score_coach: "/api/score-coach",
  decide_fix: "/api/fix/retry",
};

function requestsAgainstCommands(load, before, after, ownPulseReads) {
  const rows = {};
  for (const [command, endpoint] of Object.entries(ENDPOINTS)) {
    const tally = load.byCommand[command] ?? { ok: 0, failed: 0, failures: {} };
    const unsent =
      (tally.failures?.["VORNA-1 is not running (nothing answers on the loopback port)"] ?? 0) +
      (tally.failures?.["unknown collector name"] ?? 0);
    rows[endpoint] = {
      commands: tally.ok + tally.failed - unsent,
      readByDaemon:
        (after.requests_by_path[endpoint] ?? 0) -
        (before.requests_by_path[endpoint] ?? 0) -
        (endpoint === "/api/pulse" ? ownPulseReads : 0),
    };
  }
  return rows;
}

test("soak", { timeout: 14.5 * 60 * SECOND }, async () => {
  let busLog = "";
  const monitor = spawn("dbus-monitor", ["--session", "interface='org.freedesktop.Notifications',member='Notify'"], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  monitor.stdout.on("data", (chunk) => (busLog += chunk));
  const notices = () => (busLog.match(/member=Notify/g) ?? []).length;

  const daemon = await startDaemon(["--pulse-ms", String(IDLE_PULSE_MS)]);
  const pulseEvery = (ms) => fetch(`http://127.0.0.1:${daemon.control}/pulse?ms=${ms}`, { method: "POST" });
  const app = await startApp(daemon);
  const { page } = app;
  const pid = app.child.pid;
  // The page's garbage collected before memory is read, so the figures show what is kept.
  const devtools = await page.target().createCDPSession();
  const collectGarbage = () => devtools.send("HeapProfiler.collectGarbage");
  // Memory and threads at rest: ordinary pulse rate, the pool's idle threads reaped, the page's
  // garbage collected; the smallest of three readings, as the allocators give memory back slowly.
  const quietFigures = async () => {
    await pulseEvery(IDLE_PULSE_MS);
    await sleep(REAP_WAIT);
    const readings = [];
    for (let i = 0; i < 3; i++) {
      await collectGarbage();
      await sleep(2 * SECOND);
      readings.push(treeFigures(pid));
    }
    const least = readings.reduce((a, b) => (b.pssKiB < a.pssKiB ? b : a));
    // A pool thread may be serving the page's refresh (one per heartbeat pulse, which comes as
    // often as the pool's keep-alive) at any one reading; what is left over shows in all three.
    const ownThreads = {};
    for (const name of new Set(readings.flatMap((r) => Object.keys(r.ownThreads))))
      ownThreads[name] = Math.min(...readings.map((r) => r.ownThreads[name] ?? 0));
    return { ...least, ownThreads };
  };
  const figures = { machine: { cores: (await import("node:os")).cpus().length } };
  try {
    await instrumentPage(page);
    await until(
      async () =>
        (await page.evaluate(() => document.querySelector("[data-testid=connection]")?.innerText.trim())) ===
        "Monitoring",
      {
        what: "the page",
      },
    );
    await until(async () => (await daemon.traffic()).open === 1, { what: "the watcher's stream" });
    await sleep(REAP_WAIT);
    figures.idleBefore = treeFigures(pid);
    figures.machine.loadBefore = readFileSync("/proc/loadavg", "utf8").trim();

    // Warm-up: some of everything, so caches and heaps reach their working size; then the quiet
    // figures that the end is compared with.
    await pulseEvery(FAST_PULSE_MS);
    await startCommands(page, WARM_UP_COMMANDS, 8, MIX, 160);
    const trafficAtStart = await daemon.traffic();
    const pulsesWritten = async () => (await daemon.traffic()).pulses - trafficAtStart.pulses;
    await until(
      async () => (await page.evaluate(() => window.__load.done)) && (await pulsesWritten()) >= WARM_UP_PULSES,
      {
        timeout: 180 * SECOND,
        interval: 500,
        what: "the warm-up",
      },
    );
    figures.afterWarmUp = await quietFigures();
    const warmPage = await page.evaluate(() => ({ ...window.__soak }));
    const warmTraffic = await daemon.traffic();
    const noticesBefore = notices();

    // The load: fast pulses and the commands, with faults and evolution steps beside them.
    const loadStart = Date.now();
    await pulseEvery(FAST_PULSE_MS);
    // Spread over the time the pulses need, so faults and steps meet commands throughout.
    const workers = 8;
    await startCommands(page, COMMANDS, workers, MIX, Math.floor((workers * LOAD_TARGET_SECONDS * SECOND) / COMMANDS));
    let expectedNotices = 0;
    let ownPulseReads = 0; // this script's own GET /api/pulse, which the daemon counts too
    const faultLog = [];
    let stepIndex = 0;
    let faultIndex = 0;
    // Counted as the daemon wrote them: a page that falls behind gets the latest pulse, not each one.
    const loadOver = async () => {
      const [load, traffic] = await Promise.all([page.evaluate(() => window.__load), daemon.traffic()]);
      return (load.done && traffic.pulses - warmTraffic.pulses >= PULSES) || Date.now() > LOAD_DEADLINE;
    };
    while (!(await loadOver())) {
      // One fault for 3 s ...
      const fault = FAULTS[faultIndex++ % FAULTS.length];
      await daemon.fault(fault, true);
      if (fault !== "revoked") await daemon.dropStreams();
      await sleep(3 * SECOND);
      await daemon.fault(fault, false);
      faultLog.push(fault);
      // ... then two evolution steps, each seen by the watcher before the next.
      for (let i = 0; i < 2 && Date.now() < LOAD_DEADLINE; i++) {
        const [step, raises] = STEPS[stepIndex++ % STEPS.length];
        await daemon.step(step);
        // The watcher has seen the step once the page holds the daemon's current pulse (pulses
        // queued in the connection before the step come first).
        const current = await (await daemon.get("/api/pulse")).json();
        ownPulseReads += 1;
        await until(
          () => page.evaluate((want) => window.__canonical(window.__soak.last) === window.__canonical(want), current),
          { timeout: 60 * SECOND, interval: 100, what: `the pulse after the step ${step}` },
        );
        expectedNotices += raises;
      }
      await sleep(6 * SECOND);
    }
    await page.evaluate(() => (window.__stopLoad = true));
    await until(() => page.evaluate(() => window.__load.settled === window.__load.issued), {
      timeout: 150 * SECOND,
      what: "every command answered",
    });
    const loadSeconds = (Date.now() - loadStart) / SECOND;
    await pulseEvery(IDLE_PULSE_MS);
    await sleep(3 * SECOND); // let the notifications of the last step reach the bus
    const load = await page.evaluate(() => window.__load);
    const soak = await page.evaluate(() => ({ ...window.__soak }));
    const traffic = await daemon.traffic();
    figures.atEnd = await quietFigures();

    // Hidden and idle: the window closed (it hides), the daemon at its ordinary pulse rate.
    const [shown] = await visibleWindows();
    if (shown) await closeWindow(shown);
    await until(async () => (await visibleWindows()).length === 0, { what: "the window to hide" });
    await sleep(5 * SECOND);
    // Idle twice: with the demo daemon's heartbeat pulse every 10 s (each one refreshes the page's
    // state), and with nothing but its keep-alive comments.
    const idleCpu = async () => {
      const trafficBefore = await daemon.traffic();
      const before = treeFigures(pid);
      const clock = Date.now();
      await sleep(60 * SECOND);
      const after = treeFigures(pid);
      const seconds = (Date.now() - clock) / SECOND;
      const percent = (ns) => Number(((100 * ns) / 1e9 / seconds).toFixed(4));
      const byProcess = {};
      for (const [name, now] of Object.entries(after.byProcess)) {
        const then = before.byProcess[name] ?? { cpuNs: 0, threads: {} };
        const busyThreads = {};
        for (const [thread, ns] of Object.entries(now.threads)) {
          const used = ns - (then.threads[thread] ?? 0);
          if (used > 0) busyThreads[thread] = percent(used);
        }
        byProcess[name] = { percentOfCore: percent(now.cpuNs - then.cpuNs), busyThreads };
      }
      const traffic = await daemon.traffic();
      return {
        percentOfCore: percent(after.cpuNs - before.cpuNs),
        pulses: traffic.pulses - trafficBefore.pulses,
        pageRequests: traffic.requests - trafficBefore.requests,
        byProcess,
      };
    };
    figures.idleWithHeartbeatPulses = await idleCpu();
    await pulseEvery(600000);
    await daemon.dropStreams(); // the fresh stream starts the long interval at once
    await sleep(5 * SECOND);
    figures.idleKeepAliveOnly = await idleCpu();
    figures.machine.loadAfter = readFileSync("/proc/loadavg", "utf8").trim();

    Object.assign(figures, {
      loadSeconds,
      faultsSwitched: faultLog.length,
      pulses: {
        receivedByPage: soak.pulses - warmPage.pulses,
        writtenByDaemon: traffic.pulses - warmTraffic.pulses,
        perSecond: Math.round((traffic.pulses - warmTraffic.pulses) / loadSeconds),
      },
      commands: {
        issued: load.issued,
        answered: load.settled,
        answeredTwice: load.twice,
        ok: load.ok,
        failed: load.failed,
        notRunning: load.notRunning,
        refusedByCheck: load.checkFailed,
        slowestMs: load.maxMs,
        byCommand: load.byCommand,
      },
      // Each command that could reach the daemon sends it one request: per endpoint, the
      // commands that did not end in "not running" or a failed check, against what the daemon read.
      // (GET /api/state also carries the page's own refreshes.)
      requests: requestsAgainstCommands(load, warmTraffic, traffic, ownPulseReads),
      notices: { raised: notices() - noticesBefore, expected: expectedNotices, outagesSeen: soak.downs },
      pssGrowthPercent: Number(
        ((100 * (figures.atEnd.pssKiB - figures.afterWarmUp.pssKiB)) / figures.afterWarmUp.pssKiB).toFixed(2),
      ),
      pssAnonGrowthPercent: Number(
        ((100 * (figures.atEnd.pssAnonKiB - figures.afterWarmUp.pssAnonKiB)) / figures.afterWarmUp.pssAnonKiB).toFixed(
          2,
        ),
      ),
      totalSeconds: (Date.now() - started) / SECOND,
    });
    figures.goals = {
      pssGrowthAtMost5Percent: figures.pssGrowthPercent <= 5,
      threadsBackToIdle: sameCounts(figures.atEnd.ownThreads, figures.idleBefore.ownThreads),
      idleCpuAtMost0_1PercentOfCore: figures.idleKeepAliveOnly.percentOfCore <= 0.1,
    };
    writeFileSync(OUT_FILE, JSON.stringify(figures, null, 2) + "\n");
    console.log(JSON.stringify(figures, null, 2));

    // The figures are the benchmark's result; these are the goals they are read against.
    assert.equal(load.settled, load.issued, "a command was never answered");
    assert.equal(load.twice, 0, "a command was answered twice");
    assert.equal(figures.notices.raised, figures.notices.expected, "notices raised against expected");
    // At most one request per command; a few fewer reach the daemon's reader, as connections that
    // were waiting to be accepted when the refuse fault closed the port end in a reset.
    for (const [endpoint, row] of Object.entries(figures.requests)) {
      assert.ok(row.readByDaemon <= row.commands, `more requests to ${endpoint} than commands that sent one`);
    }
    assert.ok(figures.goals.threadsBackToIdle, "threads back to the idle count");
  } finally {
    await app.stop();
    await daemon.stop();
    monitor.kill();
  }
});
