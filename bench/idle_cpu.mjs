// Run by bench/idle_cpu.sh: CPU time of the program's whole process tree while its window is
// hidden, over 60 s, against the demo daemon evolving at its default tick. Asserts nothing.
import { spawn } from "node:child_process";
import { test } from "node:test";
import { APP, startDaemon } from "../tests/e2e/harness.mjs";
import { appEnv, cpuOfTree, printLoad, sleep } from "./lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "1";
const seconds = Number(process.env.VORNA_BENCH_SECONDS ?? 60);
const defaultTickMs = "20000"; // the demo daemon's own default; the harness stops evolution otherwise

test(`idle CPU at --scale ${scale}`, async () => {
  const daemon = await startDaemon(["--scale", scale, "--tick-ms", defaultTickMs]);
  const child = spawn(APP, ["--hidden"], { env: appEnv(daemon), stdio: "ignore" });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  try {
    await sleep(15000); // start-up, the first refresh and the engine's settling
    const before = cpuOfTree(child.pid);
    const t0 = Date.now();
    await sleep(seconds * 1000);
    const used = cpuOfTree(child.pid) - before;
    const elapsed = (Date.now() - t0) / 1000;
    printLoad();
    console.log(
      `hidden, --scale ${scale}: ${used.toFixed(2)} s of CPU in ${elapsed.toFixed(0)} s = ${((100 * used) / elapsed).toFixed(3)} % of a core (goal <= 0.1 %)`,
    );
  } finally {
    child.kill("SIGKILL");
    await exited;
    await daemon.stop();
  }
});
