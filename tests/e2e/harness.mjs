// Helpers of the end-to-end tests: the demo daemon, the program under DevTools, the X display.
import { execFile, spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, writeFileSync } from "node:fs";
import net from "node:net";
import path from "node:path";
import { promisify } from "node:util";
import puppeteer from "puppeteer-core";

const run = promisify(execFile);
export const APP = process.env.VORNA_E2E_APP;
export const DAEMON = process.env.VORNA_E2E_DAEMON;
const WORK = process.env.VORNA_E2E_WORK ?? mkdtempSync("/tmp/vorna-e2e-");
export const OUT = path.join(path.dirname(new URL(import.meta.url).pathname), "out");

// Polls `probe` until it gives a truthy value or the deadline passes.
export async function until(probe, { timeout = 15000, interval = 50, what = "condition" } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ""}`);
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Lines of a child's standard output, as they come.
export function collectLines(child) {
  const lines = [];
  let rest = "";
  child.stdout.on("data", (chunk) => {
    rest += chunk;
    const parts = rest.split("\n");
    rest = parts.pop();
    lines.push(...parts);
  });
  return lines;
}

// Pairs a fresh state folder and serves it. `port` fixes the API port (0: any free one); `from`, the
// handle of a stopped daemon, serves that daemon's state and token again, as a restart would.
export async function startDaemon(extra = [], { port = 0, from } = {}) {
  let state = from?.state;
  let tokenFile = from?.tokenFile;
  let token = from?.token;
  if (!from) {
    const dir = mkdtempSync(path.join(WORK, "daemon-"));
    state = path.join(dir, "state");
    mkdirSync(state);
    const { stdout } = await run(DAEMON, ["pair", "--name", "desktop", "--state-dir", state]);
    tokenFile = path.join(dir, "client.token");
    writeFileSync(tokenFile, stdout, { mode: 0o600 });
    token = stdout.trim();
  }
  const child = spawn(
    DAEMON,
    ["serve", "--port", String(port), "--control", "0", "--tick-ms", "0", "--state-dir", state, ...extra],
    {
      stdio: ["ignore", "pipe", "inherit"],
    },
  );
  const lines = collectLines(child);
  const found = await until(
    () => {
      const api = lines.map((l) => /^listening on 127\.0\.0\.1:(\d+)$/.exec(l)).find(Boolean);
      const control = lines.map((l) => /^control on 127\.0\.0\.1:(\d+)$/.exec(l)).find(Boolean);
      return api && control && { port: Number(api[1]), control: Number(control[1]) };
    },
    { what: "the demo daemon" },
  );
  const exited = new Promise((resolve) => child.once("exit", resolve));
  const control = (p, method = "POST") => fetch(`http://127.0.0.1:${found.control}${p}`, { method });
  return {
    ...found,
    state,
    token,
    tokenFile,
    child,
    get: (p) => fetch(`http://127.0.0.1:${found.port}${p}`, { headers: { "X-VORNA-Token": token } }),
    step: (name = "next") => control(`/event?name=${name}`),
    // Switches one of the daemon's faults (names as its --flags without the dashes).
    fault: async (name, on = true, seconds) => {
      const extra = seconds === undefined ? "" : `&seconds=${seconds}`;
      const answer = await control(`/fault?name=${name}&on=${on ? 1 : 0}${extra}`);
      if (!answer.ok) throw new Error(`fault ${name}: HTTP ${answer.status}`);
    },
    // Streams open now and opened so far, requests read; and ending every open stream.
    traffic: async () => (await control("/traffic", "GET")).json(),
    dropStreams: () => control("/drop-streams"),
    stop: async () => {
      child.kill("SIGTERM");
      await exited;
    },
  };
}

function appEnv(daemon, debugPort) {
  const env = { ...process.env, VORNA_DESKTOP_PORT: String(daemon.port), VORNA_CLIENT_TOKEN_FILE: daemon.tokenFile };
  if (debugPort) env.QTWEBENGINE_REMOTE_DEBUGGING = `127.0.0.1:${debugPort}`;
  else delete env.QTWEBENGINE_REMOTE_DEBUGGING;
  return env;
}

// A launch of the program that is expected to end by itself: its exit status and output.
// `onStart` gets its process as soon as it runs.
export function launchOnce(daemon, args = [], timeout = 20000, { onStart } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(APP, args, { env: appEnv(daemon), stdio: ["ignore", "pipe", "pipe"] });
    onStart?.(child);
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (c) => (stdout += c));
    child.stderr.on("data", (c) => (stderr += c));
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error("the launch did not end"));
    }, timeout);
    child.once("exit", (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, stdout, stderr });
    });
  });
}

// Starts the program with DevTools on a free port; gives its process, browser and page.
export async function startApp(daemon, args = []) {
  const debugPort = await freePort();
  const child = spawn(APP, args, { env: appEnv(daemon, debugPort), stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (c) => (stderr += c));
  const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
  let ended = false;
  exited.then(() => (ended = true));
  await until(
    async () => {
      if (ended) throw new Error(`the program ended: ${stderr}`);
      return (await fetch(`http://127.0.0.1:${debugPort}/json/version`)).ok;
    },
    { what: "DevTools" },
  );
  const browser = await puppeteer.connect({
    browserURL: `http://127.0.0.1:${debugPort}`,
    defaultViewport: null,
    protocolTimeout: 20000,
  });
  const page = await until(
    async () => {
      for (const p of await browser.pages()) if (p.url().startsWith("app://localhost/")) return p;
      return null;
    },
    { what: "the page" },
  );
  await until(() => page.evaluate(() => document.readyState === "complete"), { what: "the page load" });
  return {
    child,
    browser,
    page,
    exited,
    get stderr() {
      return stderr;
    },
    stop: async () => {
      browser.disconnect();
      if (!ended) child.kill("SIGKILL");
      await exited;
    },
  };
}

// Presses the sidebar entry of a view; gives whether there was one.
export function showView(page, label) {
  return page.evaluate((name) => {
    const entry = [...document.querySelectorAll("button.nav-item")].find(
      (el) => el.querySelector("span")?.textContent.trim() === name,
    );
    entry?.click();
    return Boolean(entry);
  }, label);
}

// Calls the bridge inside the page; gives { ok, value }.
export function invoke(page, command, args) {
  return page.evaluate(
    (c, a) =>
      window.__VORNA_BRIDGE__.invoke(c, a).then(
        (value) => ({ ok: true, value }),
        (value) => ({ ok: false, value }),
      ),
    command,
    args,
  );
}

export async function visibleWindows(name = "^VORNA-1$") {
  try {
    const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", name]);
    return stdout.split("\n").filter(Boolean);
  } catch {
    return []; // xdotool ends with 1 when nothing matches
  }
}

export async function allWindows(name = "^VORNA-1$") {
  try {
    const { stdout } = await run("xdotool", ["search", "--name", name]);
    return stdout.split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

export function closeWindow(id) {
  return run("python3", [path.join(path.dirname(new URL(import.meta.url).pathname), "close_window.py"), id]);
}

// A StatusNotifierWatcher and host of the tests' own (sni_host.py), to be started before the program:
// Qt then shows its tray icon as a StatusNotifierItem. One JSON line per answer, registrations as
// they come.
export async function startTrayHost() {
  const child = spawn("/usr/bin/python3", [path.join(path.dirname(new URL(import.meta.url).pathname), "sni_host.py")], {
    stdio: ["pipe", "pipe", "inherit"],
  });
  const registered = [];
  const answers = [];
  let rest = "";
  child.stdout.on("data", (chunk) => {
    rest += chunk;
    const lines = rest.split("\n");
    rest = lines.pop();
    for (const line of lines) {
      const message = JSON.parse(line);
      if (message.registered) registered.push(message);
      else answers.push(message);
    }
  });
  await until(() => answers.some((a) => a.ready), { what: "the StatusNotifierWatcher" });
  answers.length = 0;
  let queue = Promise.resolve();
  const ask = (line) => {
    const asked = queue.then(async () => {
      child.stdin.write(line + "\n");
      return until(() => answers.shift(), { what: `an answer to ${line}` });
    });
    queue = asked.catch(() => {});
    return asked;
  };
  return {
    // the item of the program with this process id, once it registered
    item: (pid) =>
      until(() => registered.find((r) => r.pid === pid)?.registered, { what: "the tray icon's registration" }),
    menu: async (item) => (await ask(`menu ${item}`)).menu,
    tooltip: async (item) => (await ask(`tooltip ${item}`)).tooltip,
    activate: (item) => ask(`activate ${item}`),
    click: (item, label) => ask(`click ${item} ${label}`),
    stop: () => child.kill(),
  };
}

export { run };
