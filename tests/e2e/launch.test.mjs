// Launches that go wrong: no display to start on, a running instance that is hung, switches meant
// for Qt or the engine, a start as root with the engine's sandbox on, a runtime folder too deep.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import {
  APP,
  allWindows,
  closeWindow,
  freePort,
  launchOnce,
  startApp,
  startDaemon,
  until,
  visibleWindows,
} from "./harness.mjs";

const FAILED_TO_START = /^VORNA-1 desktop failed to start: [^\n]+\n$/;

// Runs the program in `env` (a fresh runtime folder unless it names one) until it ends by itself.
async function runToEnd(changes, remove = []) {
  const env = { ...process.env, XDG_RUNTIME_DIR: mkdtempSync(path.join(os.tmpdir(), "run-")), ...changes };
  for (const name of remove) delete env[name];
  const child = spawn(APP, [], { env, stdio: ["ignore", "pipe", "pipe"] });
  let stdout = "";
  let stderr = "";
  child.stdout.on("data", (c) => (stdout += c));
  child.stderr.on("data", (c) => (stderr += c));
  const timer = setTimeout(() => child.kill("SIGKILL"), 20000);
  const { code, signal } = await new Promise((resolve) =>
    child.once("exit", (code, signal) => resolve({ code, signal })),
  );
  clearTimeout(timer);
  return { code, signal, stdout, stderr };
}

// The names of a process's threads.
function threadNames(pid) {
  return readdirSync(`/proc/${pid}/task`).map((t) => readFileSync(`/proc/${pid}/task/${t}/comm`, "utf8").trim());
}

describe("--remove-shortcut whose output stream has no reader", () => {
  test("ends with 0, the line going nowhere", async () => {
    const data = mkdtempSync(path.join(os.tmpdir(), "data-"));
    // a folder with something in it where the entry would be: the removal fails, on standard error
    mkdirSync(path.join(data, "blocked", "applications", "VORNA-1.desktop", "inside"), { recursive: true });
    for (const [stream, home] of [
      ["stdout", path.join(data, "empty")],
      ["stderr", path.join(data, "blocked")],
    ]) {
      const child = spawn(APP, ["--remove-shortcut"], {
        env: { ...process.env, XDG_DATA_HOME: home },
        stdio: ["ignore", "pipe", "pipe"],
      });
      child[stream].destroy(); // the reader goes before the line is written
      const ended = await new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
      assert.deepEqual(ended, { code: 0, signal: null }, stream);
    }
  });
});

describe("a start without a display", () => {
  test("fails with the program's sentence and a failure status, not an abort", async () => {
    const ended = await runToEnd({ QT_QPA_PLATFORM: "xcb" }, ["DISPLAY", "WAYLAND_DISPLAY"]);
    assert.equal(ended.signal, null);
    assert.notEqual(ended.code, 0);
    assert.equal(ended.stdout, "");
    assert.match(ended.stderr, FAILED_TO_START);
  });
});

describe("a start as root with the engine's sandbox on", () => {
  const why = process.getuid() === 0 ? false : "the tests do not run as root";
  test("fails with the program's sentence naming the switch, before the engine starts", { skip: why }, async () => {
    const ended = await runToEnd({}, ["QTWEBENGINE_DISABLE_SANDBOX"]);
    assert.equal(ended.signal, null);
    assert.notEqual(ended.code, 0);
    assert.equal(ended.stdout, "");
    assert.match(ended.stderr, FAILED_TO_START);
    assert.match(ended.stderr, /QTWEBENGINE_DISABLE_SANDBOX/);
  });
});

describe("a runtime folder whose socket path would be too long", () => {
  test("fails with the program's sentence at once, also for a second launch", async () => {
    const deep = path.join(mkdtempSync(path.join(os.tmpdir(), "run-")), "d".repeat(100));
    mkdirSync(deep, { mode: 0o700 });
    for (let launch = 0; launch < 2; launch++) {
      const started = Date.now();
      const ended = await runToEnd({ XDG_RUNTIME_DIR: deep });
      assert.equal(ended.signal, null);
      assert.notEqual(ended.code, 0);
      assert.match(ended.stderr, FAILED_TO_START);
      assert.ok(Date.now() - started < 8000, "the launch waited for an instance that could never answer");
    }
    assert.deepEqual(await allWindows(), []);
  });
});

describe("switches meant for Qt or the web engine", () => {
  test("change nothing: the window keeps its title and size, and no debugging port opens", async () => {
    const daemon = await startDaemon();
    const debugPort = await freePort();
    const switches = [
      ...["-qwindowtitle", "Hacked", "-qwindowgeometry", "400x300+0+0", "-geometry", "400x300+0+0"],
      ...["--platform", "offscreen", "-platform", "offscreen", "-style", "windows", "-title", "Hacked"],
      ...["--webEngineArgs", `--remote-debugging-port=${debugPort}`],
    ];
    const app = await startApp(daemon, switches);
    try {
      await until(async () => (await visibleWindows()).length === 1, { what: "the window" });
      assert.deepEqual(await allWindows("Hacked"), []);
      const size = await app.page.evaluate(() => [window.innerWidth, window.innerHeight]);
      assert.deepEqual(size, [1440, 920]);
      const reached = await new Promise((resolve) => {
        const socket = net.connect(debugPort, "127.0.0.1");
        socket.once("connect", () => resolve(true) || socket.destroy());
        socket.once("error", () => resolve(false));
      });
      assert.equal(reached, false, "the engine opened the debugging port of the command line");
    } finally {
      await app.stop();
      await daemon.stop();
    }
  });
});

describe("a later launch while the running instance is hung", () => {
  test("hands over within the time-out, ends with 0 and starts no second instance", async () => {
    const daemon = await startDaemon();
    const app = await startApp(daemon);
    try {
      const [id] = await visibleWindows();
      assert.ok(id, "no visible window");
      await closeWindow(id);
      await until(async () => (await visibleWindows()).length === 0, { what: "the window to hide" });

      app.child.kill("SIGSTOP");
      const started = Date.now();
      let threads;
      const later = await launchOnce(daemon, [], 30000, {
        // while it waits for the hung instance, the later launch runs on its main thread alone
        onStart: (child) => setTimeout(() => (threads = threadNames(child.pid)), 1500),
      }).finally(() => app.child.kill("SIGCONT"));
      assert.deepEqual({ code: later.code, signal: later.signal }, { code: 0, signal: null });
      assert.ok(Date.now() - started < 15000, "the hand-over took longer than its time-out");
      assert.equal(later.stdout + later.stderr, "");
      assert.deepEqual(threads, ["vorna-desktop"]);

      // once it runs again, the hung instance takes up the launch it was handed
      await until(async () => (await visibleWindows()).length === 1, { what: "the window to come back" });
      assert.equal((await allWindows()).length, 1);
    } finally {
      app.child.kill("SIGCONT");
      await app.stop();
      await daemon.stop();
    }
  });
});
