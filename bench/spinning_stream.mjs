// Run by bench/spinning_stream.sh: a daemon whose event stream closes right after each pulse (the
// demo daemon's stream-one-pulse fault). Streams opened a second and the CPU of the program's whole
// process tree over the same seconds, for this build and, with VORNA_BENCH_BASELINE, another build
// beside it (each against a daemon of its own). Asserts nothing.
import { spawn } from "node:child_process";
import { test } from "node:test";
import { APP, startDaemon, until } from "../tests/e2e/harness.mjs";
import { appEnv, cpuOfTree, ownHomeEnv, printLoad, sleep, threadCpuOfTree, topThreads } from "./lib.mjs";

const seconds = Number(process.env.VORNA_BENCH_SECONDS ?? 20);
const baseline = process.env.VORNA_BENCH_BASELINE;

async function startProgram(name, binary, home) {
  const daemon = await startDaemon(["--stream-one-pulse"]);
  const env = home ? ownHomeEnv(appEnv(daemon), home) : appEnv(daemon);
  const child = spawn(binary, ["--hidden"], { env, stdio: "ignore" });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  return {
    name,
    pid: child.pid,
    daemon,
    stop: async () => {
      child.kill("SIGKILL");
      await exited;
      await daemon.stop();
    },
  };
}

test(`a stream that closes after every pulse, ${seconds} s`, async () => {
  const programs = [await startProgram("this build", APP)];
  if (baseline) programs.push(await startProgram(`baseline ${baseline}`, baseline, "baseline-home"));
  try {
    for (const p of programs) {
      await until(async () => (await p.daemon.traffic()).opened >= 2, { what: `${p.name}'s streams` });
    }
    await sleep(5000); // start-up and the page's first refresh
    printLoad();
    const before = [];
    for (const p of programs) {
      before.push({ cpu: cpuOfTree(p.pid), threads: threadCpuOfTree(p.pid), traffic: await p.daemon.traffic() });
    }
    const t0 = Date.now();
    await sleep(seconds * 1000);
    const elapsed = (Date.now() - t0) / 1000;
    printLoad();
    for (const [i, p] of programs.entries()) {
      const traffic = await p.daemon.traffic();
      const used = cpuOfTree(p.pid) - before[i].cpu;
      const opened = traffic.opened - before[i].traffic.opened;
      const pulses = traffic.pulses - before[i].traffic.pulses;
      console.log(
        `${p.name}: ${opened} streams (${(opened / elapsed).toFixed(1)} a second), ${pulses} pulses, ` +
          `${used.toFixed(2)} s of CPU in ${elapsed.toFixed(0)} s = ${((100 * used) / elapsed).toFixed(2)} % of a core`,
      );
      console.log(`  busiest threads: ${topThreads(before[i].threads, threadCpuOfTree(p.pid))}`);
    }
  } finally {
    for (const p of programs) await p.stop();
  }
});
