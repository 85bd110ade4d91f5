// Launches that go wrong: no display to start on, and a running instance that is hung.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, test } from "node:test";
import { APP, allWindows, closeWindow, launchOnce, startApp, startDaemon, until, visibleWindows } from "./harness.mjs";

describe("a start without a display", () => {
  test("fails with the program's sentence and a failure status, not an abort", async () => {
    const env = {
      ...process.env,
      QT_QPA_PLATFORM: "xcb",
      XDG_RUNTIME_DIR: mkdtempSync(path.join(os.tmpdir(), "run-")),
    };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const child = spawn(APP, [], { env, stdio: ["ignore", "pipe", "pipe"] });
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (c) => (stdout += c));
    child.stderr.on("data", (c) => (stderr += c));
    const { code, signal } = await new Promise((resolve) =>
      child.once("exit", (code, signal) => resolve({ code, signal })),
    );
    assert.equal(signal, null);
    assert.notEqual(code, 0);
    assert.equal(stdout, "");
    assert.match(stderr, /^VORNA-1 desktop failed to start: [^\n]+\n$/);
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
      const later = await launchOnce(daemon, [], 30000).finally(() => app.child.kill("SIGCONT"));
      assert.deepEqual({ code: later.code, signal: later.signal }, { code: 0, signal: null });
      assert.ok(Date.now() - started < 15000, "the hand-over took longer than its time-out");
      assert.equal(later.stdout + later.stderr, "");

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
