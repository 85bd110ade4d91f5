// Run by bench/filter_keystroke.sh: filterFindings + countSeverities per keystroke over the demo
// daemon's findings, inside the program's web view. Prints the figures; asserts nothing.
// VORNA_BENCH_DERIVE: a comma-separated list of other ui/src/derive folders to time beside this
// checkout's ("." for it), each in its own start of the program, the list walked
// VORNA_BENCH_ROUNDS times: an A/B in one run.
import { test } from "node:test";
import path from "node:path";
import { APP, startDaemon, until } from "../tests/e2e/harness.mjs";
import { ROOT, appEnv, printLoad, startWithDevtools } from "./lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "250";
const variants = (process.env.VORNA_BENCH_DERIVE ?? ".").split(",");
const rounds = Number(process.env.VORNA_BENCH_ROUNDS ?? 1);

async function bundle(derive) {
  const { build } = await import(path.join(ROOT, "ui/node_modules/vite/dist/node/index.js"));
  const alias = derive === "." ? [] : [{ find: /^\.\.\/src\/derive$/, replacement: path.resolve(derive) }];
  const out = await build({
    root: path.join(ROOT, "ui"),
    configFile: false,
    logLevel: "silent",
    resolve: { alias },
    build: {
      write: false,
      minify: true,
      target: "chrome102",
      lib: { entry: path.join(ROOT, "ui/bench/filter.ts"), formats: ["iife"], name: "vornaFilterBench" },
    },
  });
  return (Array.isArray(out) ? out[0] : out).output[0].code;
}

async function measure(code, body, daemon) {
  const app = await startWithDevtools(APP, [], appEnv(daemon), (url) => url.startsWith("app://localhost/"));
  try {
    await until(() => app.page.evaluate(() => document.readyState === "complete"), { what: "the page load" });
    await app.page.evaluate(code);
    return await app.page.evaluate((text) => globalThis.vornaFilterBench.run(text), body);
  } finally {
    await app.stop();
  }
}

const ms = (value) => `${value.toFixed(2)} ms`;
const spread = (f) => `median ${ms(f.median)}, 90th percentile ${ms(f.p90)}, worst ${ms(f.worst)}`;
const queries = (list) => list.map((s) => `${ms(s.ms)} at "${s.query}"`).join(", ");

function print(result) {
  console.log(`${result.findings} findings, ${result.keystrokes} keystrokes`);
  console.log(`first render (no query): ${ms(result.firstRender)}`);
  console.log(`per keystroke: ${spread(result)} (goal: worst <= 4 ms); slowest: ${queries(result.slowest)}`);
  console.log(`  floor, constant work timed after each keystroke: ${spread(result.floor)}`);
  console.log(
    `per keystroke over a second state, the engine warmed up: ${spread(result.again)}; slowest: ${queries(result.slowestAgain)}`,
  );
  console.log(`  floor: ${spread(result.floorAgain)}`);
}

test(`keystroke filter at --scale ${scale}`, async () => {
  const codes = await Promise.all(variants.map(bundle));
  const daemon = await startDaemon(["--scale", scale]);
  try {
    const body = await (await daemon.get("/api/state")).text();
    for (let round = 0; round < rounds; round++) {
      for (const [at, derive] of variants.entries()) {
        const result = await measure(codes[at], body, daemon);
        console.log(`--- derive: ${derive === "." ? "this checkout" : derive}`);
        printLoad();
        print(result);
      }
    }
  } finally {
    await daemon.stop();
  }
});
