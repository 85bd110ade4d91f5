// Run by bench/command_latency.sh inside the e2e environment: the round trip of one command from the
// page (daemon_status through the bridge) while the window shows the Overview, against the same on
// Settings, a view with nothing that moves. Also the page's frames per second on each: a view that
// keeps drawing takes the main threads from the commands. Then a command's fixed cost: daemon_status
// against curl of the same endpoint and the bridge's bare round trip, first as the machine is, then
// with VORNA_BENCH_CONNECTIONS idle loopback connections (default 3000) held open by the bench itself,
// so that a cost growing with the machine's TCP table shows. Prints the figures, asserts nothing.
import net from "node:net";
import { test } from "node:test";
import { startApp, startDaemon, until } from "../tests/e2e/harness.mjs";
import { curlTimes, median, printLoad, sleep } from "./lib.mjs";

const rounds = Number(process.env.VORNA_BENCH_ROUNDS ?? 5);
const perRound = 20;
const connections = Number(process.env.VORNA_BENCH_CONNECTIONS ?? 3000);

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

// Milliseconds of `count` sequential invokes of one command, warmed up first.
function invokeTimes(page, command, args, count) {
  return page.evaluate(
    async (command, args, count) => {
      for (let i = 0; i < 3; i++) await window.__VORNA_BRIDGE__.invoke(command, args);
      const ms = [];
      for (let i = 0; i < count; i++) {
        const t0 = performance.now();
        await window.__VORNA_BRIDGE__.invoke(command, args);
        ms.push(performance.now() - t0);
      }
      return ms;
    },
    command,
    args,
    count,
  );
}

// `count` idle loopback connections, both ends held here: 2 x count rows of the machine's TCP table.
async function holdConnections(count) {
  const accepted = [];
  const server = net.createServer((socket) => accepted.push(socket));
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const clients = [];
  for (let i = 0; i < count; i++) {
    clients.push(
      await new Promise((resolve, reject) => {
        const socket = net.connect(server.address().port, "127.0.0.1", () => resolve(socket));
        socket.once("error", reject);
      }),
    );
  }
  return () => {
    for (const socket of [...clients, ...accepted]) socket.destroy();
    server.close();
  };
}

// The fixed cost of a command: daemon_status (a pulse of about 100 bytes) beyond curl of /api/pulse,
// beside the bridge's round trip with no daemon behind it.
async function fixedCost(page, daemon) {
  const count = rounds * perRound;
  const status = median(await invokeTimes(page, "daemon_status", {}, count));
  const bridge = median(await invokeTimes(page, "event|unlisten", { event: "pulse", id: -1 }, count));
  const curl = median(await curlTimes(daemon, "/api/pulse", count));
  return { status, bridge, curl };
}

const showCost = (name, c) =>
  console.log(
    `${name}: daemon_status ${c.status.toFixed(2)} ms, curl ${c.curl.toFixed(2)} ms, bare bridge ${c.bridge.toFixed(2)} ms; ` +
      `beyond curl ${(c.status - c.curl).toFixed(2)} ms, beyond curl + bridge ${(c.status - c.curl - c.bridge).toFixed(2)} ms`,
  );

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

    await go(page, "Settings");
    const plain = await fixedCost(page, daemon);
    const release = await holdConnections(connections);
    let crowded;
    try {
      await sleep(500);
      crowded = await fixedCost(page, daemon);
    } finally {
      release();
    }
    showCost("fixed cost (Settings)", plain);
    showCost(`fixed cost with ${connections} more loopback connections`, crowded);
  } finally {
    await app.stop();
    await daemon.stop();
  }
});
