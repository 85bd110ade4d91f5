// The client token goes only to the daemon: a listener of another user on the daemon's port gets no
// request, neither from the watcher nor from a command, and the page shows why.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { after, before, describe, test } from "node:test";
import { freePort, invoke, startApp, startDaemon, until } from "./harness.mjs";

const OTHER_USER = 65534; // nobody: a regular user id, not the system's
const asRoot = process.getuid?.() === 0;

// A listener started as another user; each connection's bytes come back as one JSON line once it
// has closed. A client that has sent its head would wait for an answer: it is cut after 2 s.
function startForeignListener(port) {
  const script = `
    const net = require("node:net");
    const server = net.createServer((socket) => {
      const chunks = [];
      socket.on("data", (c) => chunks.push(c));
      socket.on("error", () => {});
      socket.on("close", () => process.stdout.write(JSON.stringify(Buffer.concat(chunks).toString("latin1")) + "\\n"));
      setTimeout(() => socket.destroy(), 2000);
    });
    server.listen(${port}, "127.0.0.1", () => process.stdout.write("ready\\n"));`;
  const child = spawn(process.execPath, ["-e", script], {
    uid: OTHER_USER,
    gid: OTHER_USER,
    stdio: ["ignore", "pipe", "inherit"],
  });
  const lines = [];
  let rest = "";
  child.stdout.on("data", (chunk) => {
    const parts = (rest + chunk).split("\n");
    rest = parts.pop();
    lines.push(...parts);
  });
  return {
    ready: () => lines.includes("ready"),
    connections: () => lines.filter((l) => l !== "ready").map((l) => JSON.parse(l)),
    stop: () => child.kill("SIGKILL"),
  };
}

const emptyTexts = (page) =>
  page.evaluate(() => [...document.querySelectorAll(".empty")].map((e) => e.innerText.trim()));

describe(
  "a listener of another user on the daemon's port",
  { skip: asRoot ? false : "starting a listener as another user needs root" },
  () => {
    let listener;
    let app;
    let port;

    before(async () => {
      // the demo daemon only pairs: its token file is the program's, its port stays unused
      const daemon = await startDaemon();
      await daemon.stop();
      port = await freePort();
      listener = startForeignListener(port);
      await until(() => listener.ready(), { what: "the other user's listener" });
      app = await startApp({ port, tokenFile: daemon.tokenFile });
    });

    after(async () => {
      await app?.stop();
      listener?.stop();
    });

    test("gets no token from the watcher or a command, and the page shows the sentence", async () => {
      const sentence =
        `could not reach VORNA-1: the program on port ${port} belongs to another user ` +
        `(uid ${OTHER_USER}); the client token was not sent`;
      assert.deepEqual(await invoke(app.page, "daemon_state", {}), { ok: false, value: sentence });
      await until(async () => (await emptyTexts(app.page)).includes(sentence), { what: "the page's sentence" });
      // the watcher's first contact and its retry after the first back-off, and the command's
      await until(() => listener.connections().length >= 3, { timeout: 15000, what: "the program's connections" });
      for (const received of listener.connections()) assert.equal(received, "");
    });
  },
);
