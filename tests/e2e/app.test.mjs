// The real program under Xvfb against the demo daemon, driven over the DevTools protocol.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { OUT, closeWindow, invoke, launchOnce, startApp, startDaemon, until, visibleWindows } from "./harness.mjs";

const VIEWS = ["Overview", "Findings", "Collectors", "Review", "Assistant", "Settings"];

describe("the program against the demo daemon", () => {
  let daemon;
  let app;
  let monitor;
  let busLog = "";

  before(async () => {
    monitor = spawn("dbus-monitor", ["--session", "interface='org.freedesktop.Notifications',member='Notify'"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    monitor.stdout.on("data", (c) => (busLog += c));
    daemon = await startDaemon();
    app = await startApp(daemon);
  });

  after(async () => {
    await app?.stop();
    await daemon?.stop();
    monitor?.kill();
  });

  test("the window shows the embedded content with the bridge", async () => {
    const { page } = app;
    assert.equal(page.url(), "app://localhost/index.html");
    assert.equal(await page.evaluate(() => typeof window.__VORNA_BRIDGE__), "object");
    assert.equal((await visibleWindows()).length, 1);
    const size = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
    assert.deepEqual(size, [1440, 920]);
  });

  test("every view renders from the daemon state", async () => {
    const { page } = app;
    await until(() => page.evaluate(() => document.body.innerText.includes("Findings")), { what: "the interface" });
    for (const view of VIEWS) {
      const clicked = await page.evaluate((label) => {
        const candidates = [...document.querySelectorAll("button.nav-item")];
        const target = candidates.find((el) => el.querySelector("span")?.textContent.trim() === label);
        if (!target) return false;
        target.click();
        return true;
      }, view);
      await new Promise((resolve) => setTimeout(resolve, 300)); // let the view settle for the picture
      await page.screenshot({ path: path.join(OUT, `view-${view.toLowerCase()}.png`) });
      assert.ok(clicked || view === "Overview", `no navigation entry for ${view}`);
    }
  });

  test("daemon_state through the bridge gives the daemon JSON", async () => {
    const answer = await invoke(app.page, "daemon_state", {});
    assert.equal(answer.ok, true, JSON.stringify(answer.value));
    const direct = await (await daemon.get("/api/state")).json();
    assert.deepEqual(Object.keys(answer.value).sort(), Object.keys(direct).sort());
    const status = await invoke(app.page, "daemon_status", {});
    assert.equal(status.ok, true, JSON.stringify(status.value));
  });

  test("unknown, ungranted and malformed calls are refused", async () => {
    const cases = [
      ["no_such_command", {}],
      ["Daemon_state", {}],
      ["event|emit", { event: "pulse", payload: 1 }],
      ["event|emit_to", { target: "main", event: "pulse" }],
      ["plugin:window|close", {}],
      ["window|close", {}],
    ];
    for (const [command, args] of cases) {
      const answer = await invoke(app.page, command, args);
      assert.equal(answer.ok, false, command);
      assert.equal(typeof answer.value, "string", command);
    }
    const wrongType = await invoke(app.page, "run_collector", { job: 5 });
    assert.equal(wrongType.ok, false);
    assert.match(wrongType.value, /job/);
    const notObject = await app.page.evaluate(() =>
      window.__VORNA_BRIDGE__.invoke("daemon_state", [1, 2]).then(
        () => "resolved",
        (e) => e,
      ),
    );
    assert.match(notObject, /invalid arguments/);
  });

  test("the policy blocks inline scripts and foreign connections", async () => {
    const { page } = app;
    const inline = await page.evaluate(async () => {
      const script = document.createElement("script");
      script.textContent = "window.__inlineRan = true;";
      document.head.appendChild(script);
      await new Promise((resolve) => setTimeout(resolve, 50));
      return window.__inlineRan === true;
    });
    assert.equal(inline, false);
    const fetched = await page.evaluate(
      (port) =>
        fetch(`http://127.0.0.1:${port}/api/state`).then(
          () => "loaded",
          (e) => `blocked: ${e}`,
        ),
      daemon.port,
    );
    assert.match(fetched, /^blocked/);
    const xhr = await page.evaluate(
      (port) =>
        new Promise((resolve) => {
          const request = new XMLHttpRequest();
          request.onload = () => resolve("loaded");
          request.onerror = () => resolve("blocked");
          try {
            request.open("GET", `http://127.0.0.1:${port}/api/state`);
            request.send();
          } catch {
            resolve("blocked");
          }
        }),
      daemon.port,
    );
    assert.equal(xhr, "blocked");
    const image = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const img = new Image();
          img.onload = () => resolve("loaded");
          img.onerror = () => resolve("blocked");
          img.src = "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";
        }),
    );
    assert.equal(image, "loaded");
  });

  test("the navigation guard keeps the window on its page", async () => {
    const { page } = app;
    const marker = await page.evaluate(() => (window.__stay = Math.random()));
    for (const target of [`http://127.0.0.1:${daemon.port}/api/state`, "http://app.localhost.evil.test/"]) {
      await page.evaluate((url) => {
        window.location.href = url;
      }, target);
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(page.url(), "app://localhost/index.html", target);
      assert.equal(await page.evaluate(() => window.__stay), marker, target);
    }
  });

  test("a page the engine replaces without asking is put back", async () => {
    const { page } = app;
    await page.evaluate(() => {
      window.location.href = "about:blank";
    });
    await until(
      async () =>
        page.url() === "app://localhost/index.html" &&
        (await page.evaluate(() => typeof window.__VORNA_BRIDGE__ === "object" && document.readyState === "complete")),
      { what: "the page to come back" },
    );
    await until(() => page.evaluate(() => document.querySelectorAll("button.nav-item").length > 0), {
      what: "the interface",
    });
  });

  test("pulses reach the page and a notification reaches the bus", async () => {
    const { page } = app;
    await page.evaluate(() => {
      window.__pulses = [];
      return window.__VORNA_BRIDGE__.listen("pulse", (e) => window.__pulses.push(e));
    });
    await daemon.step("critical");
    const pulse = await until(() => page.evaluate(() => window.__pulses[0]), { what: "a pulse" });
    assert.equal(pulse.event, "pulse");
    assert.equal(typeof pulse.payload, "object");
    await until(() => busLog.includes('"VORNA-1"'), { what: "a notification on the bus" });
  });

  test("stopping the daemon brings daemon-down", async () => {
    const { page } = app;
    await page.evaluate(() => {
      window.__down = [];
      return window.__VORNA_BRIDGE__.listen("daemon-down", (e) => window.__down.push(e));
    });
    await daemon.stop();
    const down = await until(() => page.evaluate(() => window.__down[0]), { what: "daemon-down", timeout: 60000 });
    assert.equal(down.payload, null);
    const failed = await invoke(page, "daemon_state", {});
    assert.equal(failed.ok, false);
    assert.equal(typeof failed.value, "string");
    await page.screenshot({ path: path.join(OUT, "daemon-down.png") });
    daemon = await startDaemon();
  });

  test("closing the window hides it and a second launch shows it", async () => {
    const [id] = await visibleWindows();
    assert.ok(id, "no visible window");
    await closeWindow(id);
    await until(async () => (await visibleWindows()).length === 0, { what: "the window to hide" });
    assert.equal(app.child.exitCode, null, "the program ended");
    const later = await launchOnce(daemon, ["--hidden"]);
    assert.equal(later.code, 0);
    assert.equal(later.stdout + later.stderr, "");
    await until(async () => (await visibleWindows()).length === 1, { what: "the window to come back" });
    assert.equal(await app.page.evaluate(() => window.__pulses?.length > 0), true, "the page was reloaded");
  });
});

describe("a start with --hidden", () => {
  test("creates the window unseen with its page loaded", async () => {
    const daemon = await startDaemon();
    const app = await startApp(daemon, ["--hidden"]);
    try {
      assert.equal(await app.page.evaluate(() => typeof window.__VORNA_BRIDGE__), "object");
      assert.equal((await visibleWindows()).length, 0);
    } finally {
      await app.stop();
      await daemon.stop();
    }
  });
});
