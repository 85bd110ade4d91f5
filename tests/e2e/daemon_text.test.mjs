// Text from a hostile daemon reaches the desktop as text: in notifications (recorded by a server of
// the tests' own on a private session bus that claims to read markup, notify_recorder.py, and
// drawn by dunst), in the XEmbed tray icon's tooltip and in its menu.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { copyFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { APP, OUT, collectLines, run, until } from "./harness.mjs";
import { startPulseServer } from "./pulse_server.mjs";

const here = path.dirname(new URL(import.meta.url).pathname);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function launch(daemon, extraEnv = {}) {
  const env = {
    ...process.env,
    VORNA_DESKTOP_PORT: String(daemon.port),
    VORNA_CLIENT_TOKEN_FILE: daemon.tokenFile,
    ...extraEnv,
  };
  delete env.QTWEBENGINE_REMOTE_DEBUGGING;
  const child = spawn(APP, ["--hidden"], { env, stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (c) => (stderr += c));
  const exited = new Promise((resolve) => child.once("exit", resolve));
  return {
    get stderr() {
      return stderr;
    },
    stop: async () => {
      child.kill("SIGKILL");
      await exited;
    },
  };
}

async function startPrivateBus() {
  // its stderr only says that it may not raise its file limit when run as root
  const child = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  let out = "";
  child.stdout.on("data", (c) => (out += c));
  const address = await until(() => out.includes("\n") && out.split("\n")[0], { what: "a private session bus" });
  return { address, stop: () => child.kill() };
}

async function startRecorder(address, capabilities) {
  const child = spawn("/usr/bin/python3", [path.join(here, "notify_recorder.py"), ...capabilities], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: address },
    stdio: ["pipe", "pipe", "inherit"],
  });
  // one JSON object a line
  const lines = collectLines(child);
  const messages = () => lines.map((line) => JSON.parse(line));
  await until(() => messages().some((m) => m.ready), { what: "the notification recorder" });
  return {
    notices: () =>
      messages()
        .filter((m) => m.notify)
        .map((m) => m.notify),
    asked: () => messages().filter((m) => m.capabilities).length,
    stop: () => child.kill(),
  };
}

const BLIND_LABEL = "Network ".repeat(1000);

// Three new findings and a blind collector, after the benign first pulse.
const HOSTILE = {
  ok: true,
  score: 95,
  grade: "A",
  healthy: true,
  urgent: [
    { id: "link", severity: "high", title: "<a href='https://elsewhere.example/'>open the report</a>" },
    { id: "picture", severity: "high", title: "<img src='file:///etc/hostname'> A&B" },
    { id: "turned", severity: "high\u202E\nlow", title: "invoice\u202Efdp.exe\u0000 after a NUL" },
  ],
  blind: [{ job: "net", label: BLIND_LABEL }],
};

async function notify(capabilities) {
  const bus = await startPrivateBus();
  const recorder = await startRecorder(bus.address, capabilities);
  const daemon = await startPulseServer();
  const app = launch(daemon, { DBUS_SESSION_BUS_ADDRESS: bus.address });
  try {
    // the first pulse, sent as the stream opens, primes the watcher; the notices of the next
    // show that it is following
    await until(() => daemon.streams() > 0, { what: "the watcher's stream" });
    daemon.send(HOSTILE);
    await until(() => recorder.notices().length >= 4, { what: `four notifications: ${app.stderr}` });
    await pause(300); // a fifth would come now
    return { notices: recorder.notices(), asked: recorder.asked() };
  } finally {
    await app.stop();
    await daemon.stop();
    recorder.stop();
    bus.stop();
  }
}

describe("notifications carry the daemon's text as text", () => {
  test("to a server that reads markup: escaped, without controls, on one line, cut", async () => {
    const { notices, asked } = await notify(["body", "body-markup"]);
    assert.equal(asked, 1, "capabilities asked once");
    assert.deepEqual(
      notices.slice(0, 3).map(({ summary, body }) => ({ summary, body })),
      [
        {
          summary: "VORNA-1: high finding",
          body: "&lt;a href='https://elsewhere.example/'&gt;open the report&lt;/a&gt;",
        },
        { summary: "VORNA-1: high finding", body: "&lt;img src='file:///etc/hostname'&gt; A&amp;B" },
        { summary: "VORNA-1: high low finding", body: "invoicefdp.exe after a NUL" },
      ],
    );
    // the label is shortened, so the sentence around it stays whole
    const blind = notices[3].body;
    assert.ok([...blind].length <= 400, `${[...blind].length} characters`);
    assert.ok(blind.startsWith("Not reporting: Network Network"), blind.slice(0, 40));
    assert.ok(blind.endsWith("\u2026. Unobserved is not clean."), blind.slice(-40));
    assert.equal(notices.length, 4);
  });

  test("to a server that reads plain text: not escaped", async () => {
    const { notices } = await notify(["body"]);
    assert.equal(notices[0].body, "<a href='https://elsewhere.example/'>open the report</a>");
    assert.equal(notices[2].body, "invoicefdp.exe after a NUL");
  });
});

// Visible windows of the program with their place and size.
async function programWindows() {
  let ids = [];
  try {
    ids = (await run("xdotool", ["search", "--onlyvisible", "--classname", "vorna-desktop"])).stdout
      .split("\n")
      .filter(Boolean);
  } catch {
    return []; // xdotool ends with 1 when nothing matches
  }
  const windows = [];
  for (const id of ids) {
    const { stdout } = await run("xdotool", ["getwindowgeometry", "--shell", id]);
    const value = (name) => Number(new RegExp(`^${name}=(-?\\d+)$`, "m").exec(stdout)[1]);
    windows.push({ id, x: value("X"), y: value("Y"), width: value("WIDTH"), height: value("HEIGHT") });
  }
  return windows;
}

describe("the XEmbed tray and dunst show the daemon's text as text", () => {
  let daemon;
  let app;
  let icon;
  let lineHeight; // of a tooltip of one line

  before(async () => {
    daemon = await startPulseServer();
    app = launch(daemon);
    icon = await until(async () => (await programWindows()).find((w) => w.width <= 64 && w.height <= 64), {
      what: "the XEmbed tray icon",
    });
  });

  after(async () => {
    await run("xdotool", ["mousemove", "0", "600"]);
    await app?.stop();
    await daemon?.stop();
  });

  test("the tooltip draws a grade holding a picture as one line of text", async () => {
    // a picture the grade points at, within the status text's 120 characters
    const picture = path.join(path.dirname(daemon.tokenFile), "p.png");
    copyFileSync(path.join(here, "../../icons/256x256.png"), picture);
    const grade = `<img src='file://${picture}' width=1200 height=700>`;
    daemon.send({ ok: true, score: 95, grade, healthy: true, urgent: [], blind: [] });
    await pause(500);
    await run("xdotool", ["mousemove", String(icon.x + 5), String(icon.y + 5)]);
    await run("xdotool", ["mousemove", String(icon.x + icon.width / 2), String(icon.y + icon.height / 2)]);
    const tip = await until(async () => (await programWindows()).find((w) => w.id !== icon.id), {
      what: "the tooltip",
    });
    await run("import", ["-window", "root", path.join(OUT, "daemon-text-tooltip.png")]);
    assert.ok(tip.height < 100 && tip.width < 1000, `the tooltip is ${tip.width}x${tip.height}`);
    lineHeight = tip.height;
  });

  test("the tooltip, the menu and a notification show & _ < > without controls", async () => {
    daemon.send({
      ok: true,
      score: 95,
      grade: "state_db R&D && QA \u202Eexe.fdp\tcolumn\nline",
      healthy: true,
      urgent: [{ id: "f", severity: "high", title: "<b>bold</b> <img src='file:///etc/hostname'> A&B \u202Eexe.fdp" }],
      blind: [],
    });
    await pause(1000);
    await run("import", ["-window", "root", path.join(OUT, "daemon-text-notification.png")]);
    // the tooltip of this text, drawn beside the icon
    await run("xdotool", ["mousemove", "0", "600"]);
    await pause(300);
    await run("xdotool", ["mousemove", String(icon.x + 5), String(icon.y + 5)]);
    await run("xdotool", ["mousemove", String(icon.x + icon.width / 2), String(icon.y + icon.height / 2)]);
    const tip = await until(async () => (await programWindows()).find((w) => w.id !== icon.id), {
      what: "the tooltip",
    });
    await run("import", ["-window", "root", path.join(OUT, "daemon-text-tooltip-marks.png")]);
    assert.ok(tip.height <= lineHeight, `the tooltip is ${tip.height} high, one line ${lineHeight}`);
    await run("xdotool", ["mousemove", String(icon.x + icon.width / 2), String(icon.y + icon.height / 2)]);
    await run("xdotool", ["click", "3"]);
    const menu = await until(async () => (await programWindows()).find((w) => w.id !== icon.id && w.height > 40), {
      what: "the menu",
    });
    await run("import", ["-window", "root", path.join(OUT, "daemon-text-menu.png")]);
    await run("xdotool", ["key", "Escape"]);
    assert.ok(menu.width < 1000, `the menu is ${menu.width}x${menu.height}`);
  });
});
