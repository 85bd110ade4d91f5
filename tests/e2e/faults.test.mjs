// The fault table: each way the daemon can fail, switched on in the demo daemon while the real program
// watches it. For each fault: the sentence a command gives the page, the watcher's daemon-down, the
// page's outage line and the tray's status line within their time-outs, and the watcher back on the
// stream within its pause once the fault ends.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { OUT, freePort, startApp, startDaemon, startTrayHost, until } from "./harness.mjs";

const SECOND = 1000;
// Slack for the machine: starting a request, painting the page, a loaded CI host.
const SLACK = 10 * SECOND;
// The watcher's pauses: its back-off after an outage, and its wait after a poll.
const backoffAfter = (outages) => Math.min(2 ** Math.max(0, outages - 1), 30) * SECOND;
const POLL_PAUSE = 15 * SECOND;

const NOT_RUNNING = "VORNA-1 is not running (nothing answers on the loopback port)";
const NO_ANSWER = "VORNA-1 did not answer in time";
const TRAY_OUTAGE = "VORNA-1 daemon unreachable — retrying";
const TRAY_LIVE = /^VORNA-1 \d+ · /;
const BANNER =
  "VORNA-1 is not answering right now. Showing the last state it reported; monitoring may still be running.";
const PAIRING_REFUSED =
  "VORNA-1 refused this app's pairing (revoked, or from another install). Pair again: `vorna desktop pair --name desktop`, then replace client.token.";

// Each row: how the fault starts and ends, the command whose answer shows it and that answer with
// the longest it may take, and the watcher's road: "down" (back-off pauses) or "poll" (15 s pauses).
// `drop` ends the open stream when the fault starts, so the watcher meets the fault on a fresh one.
const FAULTS = [
  {
    name: "refused connection",
    on: (d) => d.fault("refuse"),
    off: (d) => d.fault("refuse", false),
    drop: true,
    command: ["daemon_state", {}],
    sentence: NOT_RUNNING,
    answerWithin: 3 * SECOND,
    road: "down",
  },
  {
    name: "accept and silence",
    on: (d) => d.fault("slow", true, 600),
    off: (d) => d.fault("slow", false),
    drop: true,
    command: ["score_coach", {}],
    sentence: NO_ANSWER,
    answerAfter: 29 * SECOND, // the command's own 30-second read time-out
    answerWithin: 30 * SECOND,
    road: "down",
    downWithin: 45 * SECOND, // the stream's 45-second read time-out
  },
  {
    name: "reset mid-reply",
    on: (d) => d.fault("reset-mid-body"),
    off: (d) => d.fault("reset-mid-body", false),
    drop: true,
    command: ["daemon_state", {}],
    sentence: /^could not reach VORNA-1: .*\(os error 104\)$/,
    answerWithin: 2 * SECOND,
    road: "down",
  },
  {
    name: "oversize reply",
    on: (d) => d.fault("oversized"),
    off: (d) => d.fault("oversized", false),
    drop: true,
    command: ["daemon_state", {}],
    sentence: "could not reach VORNA-1: body too large",
    answerWithin: 2 * SECOND,
    road: "down",
  },
  {
    name: "bad status (HTTP 500)",
    on: (d) => d.fault("error-500-json"),
    off: (d) => d.fault("error-500-json", false),
    drop: true,
    command: ["daemon_state", {}],
    sentence: "VORNA-1 answered HTTP 500",
    answerWithin: 2 * SECOND,
    road: "poll",
  },
  {
    name: "bad status line",
    on: (d) => d.fault("bad-status-line"),
    off: (d) => d.fault("bad-status-line", false),
    drop: true,
    command: ["score_coach", {}],
    sentence: "could not reach VORNA-1: bad status line",
    answerWithin: 2 * SECOND,
    road: "down",
  },
  {
    name: "invalid UTF-8",
    on: (d) => d.fault("bad-header-utf8"),
    off: (d) => d.fault("bad-header-utf8", false),
    drop: true,
    command: ["daemon_state", {}],
    sentence: "could not reach VORNA-1: stream did not contain valid UTF-8",
    answerWithin: 2 * SECOND,
    road: "down",
  },
  {
    // The open stream falls silent: the watcher gives it 45 s, reopens it at once (it had a pulse),
    // and the fresh, silent one is an outage 45 s later. Commands still work meanwhile.
    name: "a stream that stops sending",
    on: (d) => d.fault("stream-silent"),
    off: (d) => d.fault("stream-silent", false),
    drop: false,
    command: ["daemon_status", {}],
    sentence: null,
    answerWithin: 2 * SECOND,
    road: "down",
    reopenWithin: 45 * SECOND,
    downWithin: 90 * SECOND,
  },
  {
    name: "a revoked token",
    on: (d) => d.fault("revoked"),
    off: (d) => d.fault("revoked", false),
    drop: false, // the daemon ends the stream itself once the token stops passing
    command: ["daemon_state", {}],
    sentence: PAIRING_REFUSED,
    answerWithin: 2 * SECOND,
    road: "poll",
  },
  {
    name: "a daemon restart on the same port",
    on: (d, ctx) => ctx.stopDaemon(),
    off: (d, ctx) => ctx.restartDaemon(),
    drop: false,
    command: ["daemon_state", {}],
    sentence: NOT_RUNNING,
    answerWithin: 3 * SECOND,
    road: "down",
  },
];

// Starts a command in the page without holding the DevTools call open for it (some take 30 s).
async function invokeLater(page, command, args) {
  return page.evaluate(
    (c, a) => {
      const key = `answer-${Math.random()}`;
      const started = Date.now();
      window.__answers ??= {};
      window.__VORNA_BRIDGE__.invoke(c, a).then(
        (value) => (window.__answers[key] = { ok: true, value, ms: Date.now() - started }),
        (value) => (window.__answers[key] = { ok: false, value, ms: Date.now() - started }),
      );
      return key;
    },
    command,
    args,
  );
}

function answerOf(page, key, timeout) {
  return until(() => page.evaluate((k) => window.__answers?.[k], key), { timeout, interval: 200, what: "the answer" });
}

// The watcher's events as the page received them, with the page's clock.
const eventsSince = (page, since) => page.evaluate((t) => window.__watch.filter((e) => e.at >= t), since);

const connectionLine = (page) =>
  page.evaluate(() => document.querySelector("[data-testid=connection]")?.innerText.trim());

describe("the fault table against the demo daemon", () => {
  let daemon;
  let app;
  let port;
  let host;
  let item;
  const trayLine = () => host.tooltip(item);

  const ctx = {
    stopDaemon: async () => {
      await daemon.stop();
    },
    restartDaemon: async () => {
      daemon = await startDaemon([], { port, from: daemon });
    },
  };

  before(async () => {
    host = await startTrayHost();
    port = await freePort();
    daemon = await startDaemon([], { port });
    app = await startApp(daemon);
    item = await host.item(app.child.pid);
    await app.page.evaluate(() => {
      window.__watch = [];
      const log = (event) => (e) => window.__watch.push({ event, at: Date.now(), payload: e.payload });
      return Promise.all([
        window.__VORNA_BRIDGE__.listen("pulse", log("pulse")),
        window.__VORNA_BRIDGE__.listen("daemon-down", log("daemon-down")),
      ]);
    });
    await until(async () => (await connectionLine(app.page)) === "Monitoring", { what: "the page to go live" });
    await until(async () => (await daemon.traffic()).open === 1, { what: "the watcher's stream" });
    await until(async () => TRAY_LIVE.test(await trayLine()), { what: "the tray's status line" });
  });

  after(async () => {
    await app?.stop();
    await daemon?.stop();
    host?.stop();
  });

  for (const row of FAULTS) {
    test(row.name, { timeout: 240 * SECOND }, async () => {
      const start = await app.page.evaluate(() => Date.now());
      try {
        await runRow(row, start);
      } catch (error) {
        // What the page and the daemon saw, with times from the row's start, to tell a slow step from a lost one.
        const seen = (await eventsSince(app.page, start)).map((e) => `${e.event}@${e.at - start}`);
        const traffic = daemon.child.exitCode === null ? JSON.stringify(await daemon.traffic()) : "stopped";
        throw new Error(`${error.message}; events: ${seen.join(" ") || "none"}; daemon traffic: ${traffic}`);
      }
    });
  }

  async function runRow(row, start) {
    const { page } = app;
    const opened = (await daemon.traffic()).opened;
    await row.on(daemon, ctx);
    if (row.drop) await daemon.dropStreams();

    // The command's answer, started at once and checked against its time-out.
    const key = await invokeLater(page, ...row.command);
    const answer = await answerOf(page, key, row.answerWithin + SLACK);
    if (row.sentence === null) {
      assert.equal(answer.ok, true, JSON.stringify(answer.value));
    } else {
      assert.equal(answer.ok, false, `the command succeeded: ${JSON.stringify(answer.value)}`);
      if (row.sentence instanceof RegExp) assert.match(answer.value, row.sentence);
      else assert.equal(answer.value, row.sentence);
    }
    assert.ok(answer.ms <= row.answerWithin + SLACK, `the answer took ${answer.ms} ms`);
    if (row.answerAfter) assert.ok(answer.ms >= row.answerAfter, `the answer came early, after ${answer.ms} ms`);

    if (row.reopenWithin) {
      // The silent stream ends by its read time-out and is reopened without an outage.
      await until(async () => (await daemon.traffic()).opened > opened, {
        timeout: row.reopenWithin + SLACK,
        interval: 250,
        what: "the watcher to reopen the silent stream",
      });
      const downs = (await eventsSince(page, start)).filter((e) => e.event === "daemon-down");
      assert.equal(downs.length, 0, "an outage before the stream had its chance");
    }

    // The watcher reports the outage, and the page's connection line follows.
    await until(async () => (await eventsSince(page, start)).some((e) => e.event === "daemon-down"), {
      timeout: (row.downWithin ?? 5 * SECOND) + SLACK,
      interval: 250,
      what: "daemon-down",
    });
    await until(async () => (await connectionLine(page)) === "VORNA-1 unreachable", {
      timeout: SLACK,
      what: "the connection line to show the outage",
    });
    assert.ok(await page.evaluate((t) => document.body.innerText.includes(t), BANNER), "no outage banner");
    await until(async () => (await trayLine()) === TRAY_OUTAGE, { timeout: SLACK, what: "the tray's outage line" });
    await page.screenshot({ path: path.join(OUT, `fault-${row.name.replace(/\W+/g, "-")}.png`) });

    // The fault ends: the watcher is back on the stream within the pause it is in.
    const outages = (await eventsSince(page, start)).filter((e) => e.event === "daemon-down").length;
    const pause = row.road === "poll" ? POLL_PAUSE : backoffAfter(outages);
    await row.off(daemon, ctx);
    const ended = await page.evaluate(() => Date.now());
    await until(async () => (await eventsSince(page, ended)).some((e) => e.event === "pulse"), {
      timeout: pause + SLACK,
      interval: 250,
      what: `a pulse within ${pause} ms after the fault ended @${ended - start} (${outages} outages)`,
    });
    await until(async () => (await daemon.traffic()).open === 1, {
      timeout: pause + SLACK,
      what: "the watcher back on the stream",
    });
    await until(async () => (await connectionLine(page)) === "Monitoring", {
      timeout: 4 * SECOND + SLACK, // the page refreshes at most every 4 s after a pulse
      what: "the connection line to show the daemon live again",
    });
    assert.match(await trayLine(), TRAY_LIVE);
  }
});
