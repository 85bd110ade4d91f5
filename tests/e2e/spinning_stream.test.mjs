// A daemon whose event stream closes right after each pulse (the demo daemon's stream-one-pulse
// fault): the program keeps following it, but opens the stream about once a second, not in a loop.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { APP, startDaemon, until } from "./harness.mjs";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe("a stream that closes after every pulse", () => {
  let daemon;
  let app;
  let exited;

  before(async () => {
    daemon = await startDaemon(["--stream-one-pulse"]);
    const env = { ...process.env, VORNA_DESKTOP_PORT: String(daemon.port), VORNA_CLIENT_TOKEN_FILE: daemon.tokenFile };
    delete env.QTWEBENGINE_REMOTE_DEBUGGING;
    app = spawn(APP, ["--hidden"], { env, stdio: "ignore" });
    exited = new Promise((resolve) => app.once("exit", resolve));
  });

  after(async () => {
    app?.kill("SIGKILL");
    await exited;
    await daemon?.stop();
  });

  test("is opened about once a second, and the pulses still come", async () => {
    await until(async () => (await daemon.traffic()).opened >= 2, { what: "the watcher's streams" });
    const first = await daemon.traffic();
    const seconds = 6;
    await pause(seconds * 1000);
    const last = await daemon.traffic();
    const opened = last.opened - first.opened;
    // one a second, and one more at most where a window's edges fall
    assert.ok(opened <= seconds + 2, `${opened} streams in ${seconds} s`);
    assert.ok(opened >= seconds - 2, `${opened} streams in ${seconds} s: the watcher stopped following`);
    assert.ok(last.pulses - first.pulses >= seconds - 2, `${last.pulses - first.pulses} pulses`);
  });
});
