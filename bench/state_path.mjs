// Run by bench/state_path.sh: the page's daemon_state round trip against curl fetching the same body
// plus JSON.parse of it in the same engine. Prints the figures; asserts nothing.
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { promisify } from "node:util";
import { APP, startDaemon, until } from "../tests/e2e/harness.mjs";
import { BODY_FLOOR, appEnv, curlTimes, median, printLoad, startWithDevtools } from "./lib.mjs";

const run = promisify(execFile);
const scale = process.env.VORNA_BENCH_SCALE ?? "250";
const runs = Number(process.env.VORNA_BENCH_RUNS ?? 25);
// A file name: one more call is traced there, in Chromium's trace format (open it in Perfetto).
const traceFile = process.env.VORNA_BENCH_TRACE;

test(`state path at --scale ${scale}`, async () => {
  // No pulses while measuring: each would make the page read the whole state beside the calls timed.
  const daemon = await startDaemon(["--scale", scale, "--pulse-ms", "600000"]);
  const app = await startWithDevtools(APP, [], appEnv(daemon), (url) => url.startsWith("app://localhost/"));
  try {
    await until(() => app.page.evaluate(() => document.readyState === "complete"), { what: "the page load" });
    // With its network domain on, DevTools keeps a copy of every response body the page reads, a
    // cost the program has only under the benchmark.
    await app.page._client().send("Network.disable");
    // A looping animation keeps the software compositor drawing frames on every core; it is no part
    // of a state read (VORNA_BENCH_MOTION=1 keeps it).
    if (!process.env.VORNA_BENCH_MOTION)
      await app.page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
    const pageMs = await pageTimes(app.page, "daemon_state", {});

    if (traceFile) {
      const categories = ["devtools.timeline", "v8", "v8.execute", "blink", "loading", "toplevel", "mojom", "ipc"];
      await app.page.tracing.start({ path: traceFile, categories });
      await app.page.evaluate(() => window.__VORNA_BRIDGE__.invoke("daemon_state", {}).then(() => {}));
      await app.page.tracing.stop();
    }

    // The bridge's own round trip, with no daemon behind it: the part of each call that no body size changes.
    const bridgeMs = await pageTimes(app.page, "event|unlisten", { event: "pulse", id: -1 });

    // A request with a tiny answer (daemon_status reads /api/pulse): the cost of a daemon request as such.
    const statusMs = await pageTimes(app.page, "daemon_status", {});
    const curlPulseMs = await curlTimes(daemon, "/api/pulse", runs);
    const curl = await curlTimes(daemon, "/api/state", runs);
    const body = await (await daemon.get("/api/state")).text();
    const parseMs = await app.page.evaluate(
      (text, runs) => {
        const times = [];
        for (let i = 0; i < runs + 2; i++) {
          const start = performance.now();
          JSON.parse(text);
          times.push(performance.now() - start);
        }
        return times.slice(2);
      },
      body,
      runs,
    );
    const engineMs = await engineFloor(body, runs);
    const page = median(pageMs);
    const floor = median(curl) + median(parseMs);
    const best = Math.min(...pageMs) / (Math.min(...curl) + Math.min(...parseMs));
    printLoad();
    if (!process.env.VORNA_BENCH_MOTION) console.log("animations off (prefers-reduced-motion), no pulses");
    console.log(`state body: ${(Buffer.byteLength(body) / 1048576).toFixed(2)} MiB (--scale ${scale})`);
    console.log(
      `page daemon_state: median ${page.toFixed(1)} ms (runs: ${pageMs.map((v) => v.toFixed(1)).join(", ")})`,
    );
    console.log(
      `curl ${median(curl).toFixed(1)} ms + JSON.parse ${median(parseMs).toFixed(1)} ms = ${floor.toFixed(1)} ms`,
    );
    console.log(
      `best: page ${Math.min(...pageMs).toFixed(1)} ms, curl ${Math.min(...curl).toFixed(1)} ms + JSON.parse ${Math.min(...parseMs).toFixed(1)} ms`,
    );
    console.log(`ratio: ${(page / floor).toFixed(2)}x of medians, ${best.toFixed(2)}x of the best runs`);
    const engine = median(engineMs);
    console.log(
      `engine floor (a minimal Qt WebEngine page reading the same ASCII body from a scheme handler with one XHR + JSON.parse): median ${engine.toFixed(1)} ms`,
    );
    console.log(`ratio to curl + the engine floor: ${(page / (median(curl) + engine)).toFixed(2)}x of medians`);
    console.log(`bridge round trip without the daemon: median ${median(bridgeMs).toFixed(2)} ms`);
    console.log(
      `daemon_status (tiny answer): median ${median(statusMs).toFixed(2)} ms, curl of /api/pulse ${median(curlPulseMs).toFixed(2)} ms`,
    );
    // The goals: the page's growth with the body beyond curl's, and daemon_state against curl + the
    // bare bridge + the page's own JSON.parse; beside them the engine's own growth (the floor
    // program reading the pulse instead of the state).
    const pulseText = await (await daemon.get("/api/pulse")).text();
    const engineTiny = median(await engineFloor(pulseText, runs));
    const growth = page - median(statusMs) - (median(curl) - median(curlPulseMs));
    const goal = median(curl) + median(bridgeMs) + median(parseMs);
    console.log(
      `growth beyond curl's: ${growth.toFixed(2)} ms; the engine floor's own growth from the pulse to this body: ${(engine - engineTiny).toFixed(2)} ms`,
    );
    console.log(
      `daemon_state / (curl + bare bridge + JSON.parse = ${goal.toFixed(2)} ms): ${(page / goal).toFixed(2)}x; ` +
        `/ (curl + engine floor) ${(page / (median(curl) + engine)).toFixed(2)}x`,
    );
  } finally {
    await app.stop();
    await daemon.stop();
  }
});

// Each run's milliseconds for one bridge command in the page, the first two (warm-up) left out.
function pageTimes(page, command, args) {
  return page.evaluate(
    async (command, args, runs) => {
      const times = [];
      for (let i = 0; i < runs + 2; i++) {
        const start = performance.now();
        await window.__VORNA_BRIDGE__.invoke(command, args);
        times.push(performance.now() - start);
      }
      return times.slice(2);
    },
    command,
    args,
    runs,
  );
}

// The body as the program's page gets a large answer (non-ASCII as \u escapes), read by
// bench/body_floor in a page of its own: what the engine alone costs for those bytes.
async function engineFloor(body, runs) {
  const ascii = body.replace(/[\u0080-\uffff]/g, (c) => "\\u" + c.charCodeAt(0).toString(16).padStart(4, "0"));
  const dir = mkdtempSync(path.join(os.tmpdir(), "vorna-body-"));
  try {
    const file = path.join(dir, "body.json");
    writeFileSync(file, ascii);
    const { stdout } = await run(BODY_FLOOR, [file, String(runs)], { maxBuffer: 1 << 20 });
    return stdout.trim().split("\n").map(Number);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
