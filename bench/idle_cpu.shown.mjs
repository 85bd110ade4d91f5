// Run by bench/idle_cpu.sh with MODE shown: CPU of the program's whole process tree while its window
// is shown and left alone, in the two states a user lives with, each beside the same-page floor
// (bench/page_floor showing a static copy of the program's document in that state, so the same
// animation runs without the program's script or native side) over the same seconds:
//   decisions   the Overview with decisions waiting (the running dot pulses)
//   refresh     a refresh waiting on a slow daemon (the refresh icon turns)
// Each in the software scene (the program's default; the floor with QT_QUICK_BACKEND=software and
// no GL) and with GL (both with the scene graph on OpenGL). Asserts nothing.
// VORNA_BENCH_BASELINE: another build of the program, measured the same way after this one.
// VORNA_BENCH_SECONDS: the measured seconds of each figure (default 30; a refresh waits 45 s at most).
import { spawn } from "node:child_process";
import { rmSync } from "node:fs";
import { test } from "node:test";
import { APP, startDaemon, until } from "../tests/e2e/harness.mjs";
import {
  PAGE_FLOOR,
  appEnv,
  cpuOfTree,
  isRealPage,
  pageCopyFolder,
  printLoad,
  sleep,
  startWithDevtools,
  threadCpuOfTree,
  topThreads,
} from "./lib.mjs";

const seconds = Math.min(40, Number(process.env.VORNA_BENCH_SECONDS ?? 30));
const settleMs = 15000;
const baseline = process.env.VORNA_BENCH_BASELINE;

const scenes = [
  { name: "software scene", app: {}, floor: { QT_QUICK_BACKEND: "software", QT_XCB_GL_INTEGRATION: "none" } },
  { name: "GL", app: { QSG_RHI_BACKEND: "opengl" }, floor: { QSG_RHI_BACKEND: "opengl" } },
];

function start(binary, args, env) {
  const child = spawn(binary, args, { env, stdio: ["ignore", "ignore", "ignore"] });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  return {
    pid: child.pid,
    stop: async () => {
      child.kill("SIGKILL");
      await exited;
    },
  };
}

const refreshButton = 'button[aria-label="Refresh now"]';

// Brings a shown program into the figure's state; `page` is there only for the snapshot.
async function enter(figure, daemon, page) {
  if (figure !== "refresh") return;
  await daemon.fault("slow", true, 600);
  if (page) await page.evaluate((b) => document.querySelector(b).click(), refreshButton);
  // without DevTools a pulse starts the refresh, at most 4 s later
  else await daemon.step();
}

/** A folder with the web build and a static copy of the program's document in the figure's state. */
async function snapshot(figure, daemon) {
  const app = await startWithDevtools(APP, [], appEnv(daemon), isRealPage);
  try {
    const { page } = app;
    await until(() => page.evaluate(() => document.body.innerText.includes("Needs your decision")), {
      what: "the Overview",
    });
    await enter(figure, daemon, page);
    const mark =
      figure === "refresh" ? `${refreshButton} svg.animate-spin` : '[data-card="Needs your decision"] .dot-run';
    await until(() => page.evaluate((m) => document.querySelector(m) !== null, mark), { what: `the ${figure} state` });
    await sleep(1000);
    return pageCopyFolder(await page.evaluate(() => document.documentElement.outerHTML));
  } finally {
    await app.stop();
    await daemon.fault("slow", false);
  }
}

const percent = (used, elapsed) => `${((100 * used) / elapsed).toFixed(2)} % of a core`;

async function measure(binary, figure, scene, folder, daemon) {
  const env = appEnv(daemon);
  const app = start(binary, [], { ...env, ...scene.app });
  const floor = start(PAGE_FLOOR, [folder, "/snapshot.html"], { ...env, ...scene.floor });
  try {
    await sleep(settleMs);
    await enter(figure, daemon);
    await sleep(5000);
    const before = { app: cpuOfTree(app.pid), floor: cpuOfTree(floor.pid), threads: threadCpuOfTree(app.pid) };
    const t0 = Date.now();
    await sleep(seconds * 1000);
    const elapsed = (Date.now() - t0) / 1000;
    const used = { app: cpuOfTree(app.pid) - before.app, floor: cpuOfTree(floor.pid) - before.floor };
    const ratio = used.floor > 0 ? `${(used.app / used.floor).toFixed(2)}x` : "floor used no CPU";
    console.log(
      `${figure}, ${scene.name}, ${binary === APP ? "this build" : binary}: ours ${percent(used.app, elapsed)}, ` +
        `same-page floor ${percent(used.floor, elapsed)}, ratio ${ratio}`,
    );
    console.log(`  busiest threads: ${topThreads(before.threads, threadCpuOfTree(app.pid), 4)}`);
    return used;
  } finally {
    await app.stop();
    await floor.stop();
    await daemon.fault("slow", false);
  }
}

test(`CPU with the window shown, ${seconds} s per figure`, async () => {
  const daemon = await startDaemon();
  const folders = {};
  try {
    for (const figure of ["decisions", "refresh"]) folders[figure] = await snapshot(figure, daemon);
    printLoad();
    for (const figure of ["decisions", "refresh"])
      for (const scene of scenes)
        for (const binary of baseline ? [APP, baseline] : [APP])
          await measure(binary, figure, scene, folders[figure], daemon);
    printLoad();
  } finally {
    for (const folder of Object.values(folders)) rmSync(folder, { recursive: true, force: true });
    await daemon.stop();
  }
});
