// Run by bench/held_text.sh: the page's daemon_state read as its store makes it (the answer as
// text, naming the text the page holds) on an unchanged state, for each variant of the program,
// launch after launch in turn. VORNA_BENCH_VARIANTS is a JSON list of environment objects (an "APP"
// entry names another binary, e.g. one whose page never names what it holds). Prints per variant
// and body size the median of all calls, the spread of the launches' medians and their quartiles;
// asserts nothing.
import { test } from "node:test";
import { APP, startDaemon, until } from "../tests/e2e/harness.mjs";
import { appEnv, median, printLoad, startWithDevtools } from "./lib.mjs";

const scales = (process.env.VORNA_BENCH_SCALES ?? "250,3").split(",");
const runs = Number(process.env.VORNA_BENCH_RUNS ?? 15);
const launches = Number(process.env.VORNA_BENCH_LAUNCHES ?? 5);
const variants = JSON.parse(process.env.VORNA_BENCH_VARIANTS ?? "[{}]");

const quartiles = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return [at(0.25), at(0.75)];
};

for (const scale of scales)
  test(`held text at --scale ${scale}`, async () => {
    // No pulses: each would make the page read the whole state beside the calls timed.
    const daemon = await startDaemon(["--scale", scale, "--pulse-ms", "600000"]);
    const perLaunch = variants.map(() => []);
    let bytes = 0;
    try {
      for (let launch = 0; launch < launches; launch++)
        for (const [v, extra] of variants.entries()) {
          const env = { ...appEnv(daemon), ...extra };
          const app = await startWithDevtools(extra.APP ?? APP, [], env, (url) => url.startsWith("app://localhost/"));
          try {
            await until(() => app.page.evaluate(() => document.readyState === "complete"), { what: "the page load" });
            await app.page._client().send("Network.disable");
            await app.page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
            const { times, size } = await app.page.evaluate(async (runs) => {
              const times = [];
              let size = 0;
              for (let i = 0; i < runs + 2; i++) {
                const start = performance.now();
                const text = await window.__VORNA_BRIDGE__.invoke("daemon_state", {}, { text: true });
                times.push(performance.now() - start);
                size = text.length;
              }
              return { times: times.slice(2), size };
            }, runs);
            bytes = size;
            perLaunch[v].push(times);
          } finally {
            await app.stop();
          }
        }
    } finally {
      await daemon.stop();
    }
    printLoad();
    console.log(
      `state text: ${(bytes / 1048576).toFixed(2)} MiB (--scale ${scale}), ${launches} launches x ${runs} calls`,
    );
    for (const [v, extra] of variants.entries()) {
      const all = perLaunch[v].flat();
      const medians = perLaunch[v].map(median);
      const [q1, q3] = quartiles(all);
      console.log(
        `${JSON.stringify(extra)}: median ${median(all).toFixed(2)} ms (quartiles ${q1.toFixed(2)}-${q3.toFixed(2)}), ` +
          `launch medians ${Math.min(...medians).toFixed(2)}-${Math.max(...medians).toFixed(2)} ` +
          `(${medians.map((m) => m.toFixed(2)).join(", ")})`,
      );
    }
  });
