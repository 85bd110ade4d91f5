// Run by bench/filter_keystroke.sh: filterFindings + countSeverities per keystroke over the demo
// daemon's findings, inside the program's web view. Prints the figures; asserts nothing.
import { test } from "node:test";
import path from "node:path";
import { APP, startDaemon, until } from "../tests/e2e/harness.mjs";
import { ROOT, appEnv, printLoad, startWithDevtools } from "./lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "250";

async function bundle() {
  const { build } = await import(path.join(ROOT, "ui/node_modules/vite/dist/node/index.js"));
  const out = await build({
    root: path.join(ROOT, "ui"),
    configFile: false,
    logLevel: "silent",
    build: {
      write: false,
      minify: true,
      target: "chrome102",
      lib: { entry: path.join(ROOT, "ui/bench/filter.ts"), formats: ["iife"], name: "vornaFilterBench" },
    },
  });
  return (Array.isArray(out) ? out[0] : out).output[0].code;
}

test(`keystroke filter at --scale ${scale}`, async () => {
  const code = await bundle();
  const daemon = await startDaemon(["--scale", scale]);
  const app = await startWithDevtools(APP, [], appEnv(daemon), (url) => url.startsWith("app://localhost/"));
  try {
    await until(() => app.page.evaluate(() => document.readyState === "complete"), { what: "the page load" });
    const body = await (await daemon.get("/api/state")).text();
    await app.page.evaluate(code);
    const result = await app.page.evaluate((text) => globalThis.vornaFilterBench.run(text), body);
    printLoad();
    console.log(`${result.findings} findings, ${result.keystrokes} keystrokes`);
    console.log(`first render (no query): ${result.firstRender.toFixed(2)} ms`);
    console.log(
      `per keystroke: median ${result.median.toFixed(2)} ms, 90th percentile ${result.p90.toFixed(2)} ms, worst ${result.worst.toFixed(2)} ms (goal: worst <= 4 ms)`,
    );
    console.log(
      `worst per keystroke over a second state, the engine warmed up: ${result.worstAgain.toFixed(2)} ms (${result.slowestAgain.map((s) => `${s.ms.toFixed(2)} ms at "${s.query}"`).join(", ")})`,
    );
    console.log(`slowest: ${result.slowest.map((s) => `${s.ms.toFixed(2)} ms at "${s.query}"`).join(", ")}`);
  } finally {
    await app.stop();
    await daemon.stop();
  }
});
