// The tray icon and its menu, driven through a StatusNotifierWatcher and host of the tests' own on
// the session bus (sni_host.py): Qt then shows the icon as a StatusNotifierItem instead of XEmbed.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { APP, closeWindow, startApp, startTrayHost as startHost, until, visibleWindows } from "./harness.mjs";
import { startPulseServer } from "./pulse_server.mjs";

const STATUS = "VORNA-1 — connecting";
const OPEN = "Open VORNA-1";
const QUIT = "Close this app (monitoring continues)";

// A dbusmenu label as a host shows it: "__" is one underscore, any other "_" marks the access key
// and is not shown.
const shownLabel = (label) => label.replace(/__?/g, (m) => (m === "__" ? "_" : ""));
const statusEntry = async (host, item) => shownLabel((await host.menu(item))[0].label);

describe("the tray through a StatusNotifierItem host", () => {
  let host;
  let daemon;
  let app;
  let item;

  before(async () => {
    host = await startHost();
    daemon = await startPulseServer();
    app = await startApp(daemon);
    item = await host.item(app.child.pid);
  });

  after(async () => {
    await app?.stop();
    await daemon?.stop();
    host?.stop();
  });

  test("the menu holds the greyed status entry, a separator, Open and Close", async () => {
    const menu = await host.menu(item);
    assert.deepEqual(
      menu.map(({ label, enabled, type }) => ({ label, enabled, type })),
      [
        { label: menu[0].label, enabled: false, type: "standard" },
        { label: "", enabled: true, type: "separator" },
        { label: OPEN, enabled: true, type: "standard" },
        { label: QUIT, enabled: true, type: "standard" },
      ],
    );
    assert.ok(menu[0].label === STATUS || menu[0].label.startsWith("VORNA-1 "), menu[0].label);
  });

  test("the status entry and the tooltip follow the pulse", async () => {
    for (const [score, grade] of [
      [97, "A"],
      [93, "B"],
      [91, "A&B"],
      [92, "<img src='file:///usr/share/icons/x.png' width=1200 height=700>"],
    ]) {
      daemon.send({ ok: true, score, grade, healthy: true, urgent: [], blind: [] });
      const text = `VORNA-1 ${score} · ${grade}`;
      await until(
        async () => {
          const shown = await statusEntry(host, item);
          if (shown !== text) throw new Error(`it reads ${shown}`);
          return true;
        },
        { what: `the status entry ${text}` },
      );
      assert.equal(await host.tooltip(item), text);
    }
  });

  test("activating the icon shows the hidden window", async () => {
    const [id] = await visibleWindows();
    assert.ok(id, "no visible window");
    await closeWindow(id);
    await until(async () => (await visibleWindows()).length === 0, { what: "the window to hide" });
    await host.activate(item);
    await until(async () => (await visibleWindows()).length === 1, { what: "the window to come back" });
  });

  test("Open VORNA-1 shows the hidden window", async () => {
    const [id] = await visibleWindows();
    await closeWindow(id);
    await until(async () => (await visibleWindows()).length === 0, { what: "the window to hide" });
    assert.deepEqual(await host.click(item, OPEN), { ok: true });
    await until(async () => (await visibleWindows()).length === 1, { what: "the window to come back" });
  });

  test("Close this app ends the program with status 0", async () => {
    assert.deepEqual(await host.click(item, QUIT), { ok: true });
    assert.deepEqual(await app.exited, { code: 0, signal: null });
  });
});

describe("quitting under a fast pulse stream", () => {
  let host;
  let daemon;

  before(async () => {
    host = await startHost();
    daemon = await startPulseServer({ fast: true });
  });

  after(async () => {
    await daemon?.stop();
    host?.stop();
  });

  test("always ends with status 0", async () => {
    const env = { ...process.env, VORNA_DESKTOP_PORT: String(daemon.port), VORNA_CLIENT_TOKEN_FILE: daemon.tokenFile };
    delete env.QTWEBENGINE_REMOTE_DEBUGGING;
    for (let round = 0; round < 8; round++) {
      const child = spawn(APP, ["--hidden"], { env, stdio: ["ignore", "ignore", "pipe"] });
      let stderr = "";
      child.stderr.on("data", (c) => (stderr += c));
      const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
      try {
        const item = await host.item(child.pid);
        await until(async () => /^VORNA-1 9\d · A$/.test(await statusEntry(host, item)), { what: "the pulses" });
        await new Promise((resolve) => setTimeout(resolve, Math.floor(Math.random() * 500)));
        await host.click(item, QUIT);
        assert.deepEqual(await exited, { code: 0, signal: null }, `round ${round}: ${stderr}`);
        // the engine's orderly close says nothing either
        assert.equal(stderr, "", `round ${round}`);
      } finally {
        child.kill("SIGKILL");
      }
    }
  });
});
