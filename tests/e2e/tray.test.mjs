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

// the status entry as the host shows it
const statusEntry = async (host, item) => (await host.menu(item))[0].label;

// Daemon texts with the marks of both menus, and controls: the tooltip and the status entry show the
// first 120 characters of the status text on one line, without control or bidi-reordering
// characters; the marks that right-to-left text needs stay.
const HOSTILE_GRADES = [
  ["state_db locked", "VORNA-1 95 · state_db locked"],
  ["__init__ _", "VORNA-1 95 · __init__ _"],
  ["R&D & QA", "VORNA-1 95 · R&D & QA"],
  ["A&&B &", "VORNA-1 95 · A&&B &"],
  ["a_b&c__d&&e_", "VORNA-1 95 · a_b&c__d&&e_"],
  ["evil\u202E \u2066live\u2069 \u202Aend\u202C", "VORNA-1 95 · evil live end"],
  ["tab\tcolumn", "VORNA-1 95 · tab column"],
  ["two\nlines\r\u0085\u2028", "VORNA-1 95 · two lines "],
  ["\u05E9\u05DC\u05D5\u05DD\u200F (\u200E1\u061C)", "VORNA-1 95 · \u05E9\u05DC\u05D5\u05DD\u200F (\u200E1\u061C)"],
  // the cut comes first: of the first 120 characters the override goes, 119 stay
  ["\u202E" + "y".repeat(200), "VORNA-1 95 · " + "y".repeat(106)],
];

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

  test("the status entry and the tooltip show hostile daemon texts as the cut text", async () => {
    for (const [grade, text] of HOSTILE_GRADES) {
      daemon.send({ ok: true, score: 95, grade, healthy: true, urgent: [], blind: [] });
      await until(
        async () => {
          const shown = await statusEntry(host, item);
          if (shown !== text) throw new Error(`it reads ${JSON.stringify(shown)}`);
          return true;
        },
        { what: `the status entry for ${JSON.stringify(grade)}`, timeout: 5000 },
      );
      assert.equal(await host.tooltip(item), text, `the tooltip for ${JSON.stringify(grade)}`);
      // the one mark the label carries, if any, is on an &: no letter becomes an access key
      const { raw } = (await host.menu(item))[0];
      assert.ok(!/_/.test(raw.replace(/__|_&/g, "")), `the label ${JSON.stringify(raw)} marks a letter`);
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
