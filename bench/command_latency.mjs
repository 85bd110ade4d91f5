// Run by bench/command_latency.sh inside the e2e environment: the round trip of one command from the
// page (daemon_status through the bridge) while the window shows the Overview, against the same on
// Settings, a view with nothing that moves. Also the page's frames per second on each: a view that
// keeps drawing takes the main threads from the commands. Prints the figures, asserts nothing.
import { test } from "node:test";
import { startApp, startDaemon, until } from "../tests/e2e/harness.mjs";
import { median, printLoad, sleep } from "./lib.mjs";

const rounds = Number(process.env.VORNA_BENCH_ROUNDS ?? 5);
const perRound = 20;

// Medians of `perRound` sequential invokes, `rounds` times, and the frames drawn over one second.
async function measure(page) {
  const medians = [];
  for (let r = 0; r < rounds; r++) {
    medians.push(
      await page.evaluate(async (n) => {
        const ms = [];
        for (let i = 0; i < n; i++) {
          const t0 = performance.now();
          await window.__VORNA_BRIDGE__.invoke("daemon_status", {});
          ms.push(performance.now() - t0);
        }
        return ms.sort((a, b) => a - b)[Math.floor(n / 2)];
      }, perRound),
    );
    await sleep(200);
  }
  const fps = await page.evaluate(
    () =>
      new Promise((resolve) => {
        let frames = 0;
        const t0 = performance.now();
        const tick = () => {
          frames++;
          if (performance.now() - t0 < 1000) requestAnimationFrame(tick);
          else resolve(frames);
        };
        requestAnimationFrame(tick);
      }),
  );
  return { ms: median(medians), medians, fps };
}

async function go(page, name) {
  await page.evaluate(
    (n) =>
      [...document.querySelectorAll("button.nav-item")]
        .find((el) => el.querySelector("span")?.textContent.trim() === n)
        .click(),
    name,
  );
  await sleep(1000);
}

const show = (name, m) =>
  console.log(
    `${name}: median ${m.ms.toFixed(1)} ms per invoke (round medians ${m.medians.map((v) => v.toFixed(1)).join(", ")}), ${m.fps} frames in 1 s`,
  );

test("command round trip on the Overview against Settings", async () => {
  const daemon = await startDaemon(["--scale", "1"]);
  const app = await startApp(daemon);
  const { page } = app;
  try {
    await until(() => page.evaluate(() => document.querySelector(".dot-run") !== null), {
      what: "the Overview",
      timeout: 60000,
    });
    await sleep(2000);
    printLoad();
    const overview = await measure(page);
    await go(page, "Settings");
    const settings = await measure(page);
    await go(page, "Overview");
    const again = await measure(page);
    printLoad();
    show("Overview", overview);
    show("Settings", settings);
    show("Overview again", again);
    const ratio = median([overview.ms, again.ms]) / settings.ms;
    console.log(`ratio Overview / Settings: ${ratio.toFixed(2)}x`);
  } finally {
    await app.stop();
    await daemon.stop();
  }
});
