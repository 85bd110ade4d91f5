// Run by bench/quit.sh inside the e2e environment; prints the figures, asserts nothing.
// The tray's "Close this app" under a fast pulse stream: the time from the menu click to the
// process's end, run after run, with the window shown and its page loaded.
import { spawn } from "node:child_process";
import { test } from "node:test";
import { APP, startTrayHost, until } from "../tests/e2e/harness.mjs";
import { startPulseServer } from "../tests/e2e/pulse_server.mjs";
import { median } from "./lib.mjs";

const runs = Number(process.env.VORNA_BENCH_RUNS ?? 10);
const QUIT = "Close this app (monitoring continues)";

test("quit figures", async () => {
  const host = await startTrayHost();
  const daemon = await startPulseServer({ fast: true });
  const env = { ...process.env, VORNA_DESKTOP_PORT: String(daemon.port), VORNA_CLIENT_TOKEN_FILE: daemon.tokenFile };
  delete env.QTWEBENGINE_REMOTE_DEBUGGING;
  const times = [];
  try {
    for (let i = 0; i < runs; i++) {
      const child = spawn(APP, [], { env, stdio: "ignore" });
      const exited = new Promise((resolve) => child.once("exit", (code) => resolve(code)));
      const item = await host.item(child.pid);
      await until(async () => /^VORNA-1 9\d/.test((await host.menu(item))[0].label), { what: "the pulses" });
      // the page has loaded and refreshed a few times by now
      await new Promise((resolve) => setTimeout(resolve, 1500));
      const t0 = process.hrtime.bigint();
      await host.click(item, QUIT);
      const code = await exited;
      times.push(Number(process.hrtime.bigint() - t0) / 1e6);
      if (code !== 0) throw new Error(`run ${i} ended with ${code}`);
    }
  } finally {
    await daemon.stop();
    host.stop();
  }
  console.log(`quit: median ${median(times).toFixed(0)} ms, max ${Math.max(...times).toFixed(0)} ms over ${runs} runs`);
});
