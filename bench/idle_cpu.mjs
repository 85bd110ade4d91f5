// Run by bench/idle_cpu.sh: CPU time of the program's whole process tree while its window is
// hidden, against the demo daemon evolving at its default tick, side by side with the floor program
// (a never-shown web view of a trivial page) over the same seconds, and beside the same-messages floor
// (bench/pulse_floor: a never-shown page that, for each of the daemon's pulses, exchanges the channel
// messages the program's bridge exchanges, and nothing else) and the same-work floor (that page
// also reading the state from the daemon on each refresh and parsing each changed one). Asserts nothing.
// VORNA_BENCH_MODE "hidden": started with --hidden; "closed": shown once, then closed to the tray.
// VORNA_BENCH_BASELINE: another build of the program, measured beside this one against the same
// daemon over the same seconds (an A/B in one run; hidden mode only).
import { spawn } from "node:child_process";
import { test } from "node:test";
import { APP, closeWindow, launchOnce, startDaemon, until, visibleWindows } from "../tests/e2e/harness.mjs";
import { PULSE_FLOOR, faultsBetween, faultsOfTree, forwardPulses, perfRecord } from "./idle_cpu.lib.mjs";
import { FLOOR, appEnv, cpuOfTree, ownHomeEnv, printLoad, sleep, threadCpuOfTree, topThreads } from "./lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "1";
const seconds = Number(process.env.VORNA_BENCH_SECONDS ?? 60);
const mode = process.env.VORNA_BENCH_MODE ?? "hidden";
// a longer settling measures the program long after start-up
const settleSeconds = Number(process.env.VORNA_BENCH_SETTLE_SECONDS ?? 15);
const defaultTickMs = "20000"; // the demo daemon's own default; the harness stops evolution otherwise

function start(binary, args, env, stdin = "ignore") {
  const child = spawn(binary, args, { env, stdio: [stdin, "ignore", "ignore"] });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  child.once("error", (error) => {
    throw new Error(`${binary} did not start: ${error.message}`);
  });
  return {
    pid: child.pid,
    stdin: child.stdin,
    stop: async () => {
      child.kill("SIGKILL");
      await exited;
    },
  };
}

const percent = (used, elapsed) => `${((100 * used) / elapsed).toFixed(3)} % of a core`;
const baseline = process.env.VORNA_BENCH_BASELINE;

function usage(name, pid, before, elapsed) {
  const used = cpuOfTree(pid) - before.cpu;
  console.log(`${name}: ${used.toFixed(2)} s of CPU = ${percent(used, elapsed)}`);
  console.log(`  busiest threads: ${topThreads(before.threads, threadCpuOfTree(pid))}`);
  console.log(`  page faults: ${faultsBetween(before.faults, faultsOfTree(pid))}`);
  return used;
}

const reading = (pid) => ({ cpu: cpuOfTree(pid), threads: threadCpuOfTree(pid), faults: faultsOfTree(pid) });

test(`idle CPU at --scale ${scale}, window ${mode}`, async () => {
  const daemon = await startDaemon(["--scale", scale, "--tick-ms", defaultTickMs]);
  const env = appEnv(daemon);
  const app = start(APP, ["--hidden"], env);
  const floor = start(FLOOR, ["--hidden"], env);
  const pulseFloor = start(PULSE_FLOOR, [], env, "pipe");
  const pulses = forwardPulses(daemon, pulseFloor.stdin);
  // the same messages plus each refresh's state read, and the parse of each changed state
  const workFloor = start(PULSE_FLOOR, ["--state", String(daemon.port), daemon.token], env, "pipe");
  const workPulses = forwardPulses(daemon, workFloor.stdin);
  const other =
    baseline && mode === "hidden" ? start(baseline, ["--hidden"], ownHomeEnv(env, "baseline-home")) : undefined;
  try {
    if (mode === "closed") {
      await sleep(15000); // the first instance settles before a second launch hands over to it
      await launchOnce(daemon); // a second launch shows the window
      const [id] = await until(() => visibleWindows().then((w) => w.length && w), { what: "the window" });
      await sleep(3000);
      await closeWindow(id);
      await until(async () => (await visibleWindows()).length === 0, { what: "the window to hide" });
    }
    await sleep(settleSeconds * 1000); // start-up, the first refresh and the engine's settling
    printLoad();
    const before = {
      app: cpuOfTree(app.pid),
      floor: cpuOfTree(floor.pid),
      pulseFloor: reading(pulseFloor.pid),
      workFloor: reading(workFloor.pid),
      pulses: pulses.count(),
      threads: threadCpuOfTree(app.pid),
      faults: faultsOfTree(app.pid),
      floorFaults: faultsOfTree(floor.pid),
      baseline: other && reading(other.pid),
    };
    const stopPerf = perfRecord(app.pid);
    const t0 = Date.now();
    await sleep(seconds * 1000);
    await stopPerf();
    const used = { app: cpuOfTree(app.pid) - before.app, floor: cpuOfTree(floor.pid) - before.floor };
    const threadsAfter = threadCpuOfTree(app.pid);
    const threads = topThreads(before.threads, threadsAfter);
    const faults = {
      app: faultsBetween(before.faults, faultsOfTree(app.pid)),
      floor: faultsBetween(before.floorFaults, faultsOfTree(floor.pid)),
    };
    const elapsed = (Date.now() - t0) / 1000;
    const pulseCount = pulses.count() - before.pulses;
    printLoad();
    console.log(
      `${mode}, --scale ${scale}: ${used.app.toFixed(2)} s of CPU in ${elapsed.toFixed(0)} s = ${percent(used.app, elapsed)} (goal <= 0.1 %)`,
    );
    console.log(`floor program, hidden: ${used.floor.toFixed(2)} s = ${percent(used.floor, elapsed)}`);
    console.log(
      `ratio to the floor: ${used.floor > 0 ? `${(used.app / used.floor).toFixed(2)}x` : "floor used no CPU"}`,
    );
    console.log(`busiest threads: ${threads}`);
    console.log(`page faults: ${faults.app}; floor program: ${faults.floor}`);
    const pulseFloorUsed = usage(
      `same-messages floor (${pulseCount} pulses)`,
      pulseFloor.pid,
      before.pulseFloor,
      elapsed,
    );
    const workFloorUsed = usage("same-work floor (state read per refresh)", workFloor.pid, before.workFloor, elapsed);
    console.log(
      `ours ${percent(used.app, elapsed)}, same-work floor ${percent(workFloorUsed, elapsed)}, same-messages floor ${percent(pulseFloorUsed, elapsed)}, trivial floor ${percent(used.floor, elapsed)} (${pulseCount} pulses in ${elapsed.toFixed(0)} s)`,
    );
    if (other) {
      const baselineUsed = usage(`baseline ${baseline}`, other.pid, before.baseline, elapsed);
      console.log(
        `this build to the baseline: ${baselineUsed > 0 ? `${(used.app / baselineUsed).toFixed(2)}x` : "baseline used no CPU"}`,
      );
    }
  } finally {
    await other?.stop();
    await pulses.stop();
    await pulseFloor.stop();
    await workPulses.stop();
    await workFloor.stop();
    await app.stop();
    await floor.stop();
    await daemon.stop();
  }
});
