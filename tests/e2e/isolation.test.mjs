// The window shows and reaches only the embedded content: tried from inside the page and by
// navigation, against a throw-away server on a loopback port (and on port 80 when it can be bound,
// which is where http://app.localhost and http://ipc.localhost resolve).
import assert from "node:assert/strict";
import dgram from "node:dgram";
import http from "node:http";
import net from "node:net";
import { after, before, describe, test } from "node:test";
import { invoke, startApp, startDaemon, until } from "./harness.mjs";

const INDEX = "app://localhost/index.html";
const QUIET_MS = 1500; // how long a refused request is given to show up anyway

// An HTTP server that records every request; its page tries the bridge and reports back.
function startServer(port) {
  const requests = [];
  const server = http.createServer((req, res) => {
    requests.push(`${req.method} ${req.headers.host}${req.url}`);
    res.setHeader("Content-Type", "text/html");
    res.end(`<!doctype html><script>
      window.__VORNA_BRIDGE__?.invoke("daemon_state", {}).then(
        (s) => navigator.sendBeacon("/report", JSON.stringify(s)),
        (e) => navigator.sendBeacon("/refused", String(e)));
    </script>`);
  });
  return new Promise((resolve) => {
    server.once("error", (error) => {
      bindError = `${error.code} on port ${port}`;
      resolve(null);
    });
    server.listen(port, "127.0.0.1", () =>
      resolve({ port: server.address().port, requests, close: () => new Promise((r) => server.close(r)) }),
    );
  });
}

// A STUN server's UDP port and a TURN server's TCP port that record what reaches them.
async function startPeers() {
  const seen = [];
  const udp = dgram.createSocket("udp4");
  udp.on("message", () => seen.push("udp datagram"));
  await new Promise((resolve) => udp.bind(0, "127.0.0.1", resolve));
  const tcp = net.createServer((socket) => {
    seen.push("tcp connection");
    socket.destroy();
  });
  await new Promise((resolve) => tcp.listen(0, "127.0.0.1", resolve));
  return {
    udp: udp.address().port,
    tcp: tcp.address().port,
    seen,
    close: async () => {
      udp.close();
      await new Promise((r) => tcp.close(r));
    },
  };
}

let bindError = "";
const quiet = () => new Promise((resolve) => setTimeout(resolve, QUIET_MS));

describe("the window keeps to the embedded content", () => {
  let daemon;
  let app;
  let local; // a server on a free loopback port
  let web; // a server on 127.0.0.1:80, or null when that port cannot be bound
  let peers;

  before(async () => {
    daemon = await startDaemon();
    app = await startApp(daemon);
    local = await startServer(0);
    web = await startServer(80);
    peers = await startPeers();
    await until(() => app.page.evaluate(() => document.querySelectorAll("button.nav-item").length > 0), {
      what: "the interface",
    });
  });

  after(async () => {
    await app?.stop();
    await daemon?.stop();
    await local?.close();
    await web?.close();
    await peers?.close();
  });

  const navigate = (url) =>
    app.page.evaluate((u) => {
      window.location.href = u;
    }, url);

  const rows = [
    {
      name: "a script navigation to app.localhost on the daemon's or any other port loads nothing",
      run: async () => {
        for (const port of [local.port, daemon.port]) {
          await navigate(`http://app.localhost:${port}/api/state`);
          await quiet();
          assert.equal(app.page.url(), INDEX, `port ${port}`);
        }
        assert.deepEqual(local.requests, []);
      },
    },
    {
      name: "a page served at http://app.localhost is never shown and gets no bridge",
      needsPort80: true,
      run: async () => {
        for (const url of ["http://app.localhost/", "https://app.localhost/"]) {
          await navigate(url);
          await quiet();
          assert.equal(app.page.url(), INDEX, url);
        }
        assert.deepEqual(web.requests, []);
      },
    },
    {
      name: "fetch and sendBeacon to the http bridge origin reach nothing",
      needsPort80: true,
      run: async () => {
        const outcome = await app.page.evaluate(async () => {
          navigator.sendBeacon("http://ipc.localhost/beacon", "x");
          try {
            await fetch("http://ipc.localhost/fetch", { method: "POST", body: "x", mode: "no-cors" });
            return "fetched";
          } catch {
            return "refused";
          }
        });
        await quiet();
        assert.deepEqual(web.requests, []);
        assert.equal(outcome, "refused");
      },
    },
    {
      name: "the app cannot be shown inside a frame",
      run: async () => {
        await app.page.evaluate((url) => {
          const frame = document.createElement("iframe");
          frame.id = "framing-probe";
          frame.src = url;
          document.body.append(frame);
        }, INDEX);
        await quiet();
        const framed = await app.page.evaluate(() => {
          const frame = document.getElementById("framing-probe");
          try {
            return Boolean(frame.contentDocument?.querySelector("#app"));
          } catch {
            return false; // an error page of another origin: not the app
          } finally {
            frame.remove();
          }
        });
        assert.equal(framed, false);
      },
    },
    {
      name: "WebRTC opens no connection, from the page or from a blank frame of it",
      run: async () => {
        const outcome = await app.page.evaluate(
          async (udp, tcp) => {
            const config = {
              iceServers: [
                { urls: `stun:127.0.0.1:${udp}` },
                { urls: `turn:127.0.0.1:${tcp}?transport=tcp`, username: "u", credential: "p" },
              ],
            };
            const frame = document.createElement("iframe");
            frame.id = "webrtc-probe";
            document.body.append(frame);
            const results = [];
            for (const scope of [window, frame.contentWindow]) {
              try {
                const pc = new scope.RTCPeerConnection(config);
                pc.createDataChannel("probe");
                await pc.setLocalDescription(await pc.createOffer());
                (window.__probes ??= []).push(pc);
                results.push("created");
              } catch {
                results.push("refused");
              }
            }
            return results;
          },
          peers.udp,
          peers.tcp,
        );
        await quiet();
        await app.page.evaluate(() => {
          for (const pc of window.__probes ?? []) pc.close();
          document.getElementById("webrtc-probe")?.remove();
        });
        assert.deepEqual(peers.seen, [], JSON.stringify(outcome));
      },
    },
    {
      name: "a failed load of an allowed page puts the app back",
      run: async () => {
        await navigate("app://localhost/no-such-page.html");
        await until(() => app.page.url() === INDEX, { timeout: 5000, what: "the app to come back" });
      },
    },
  ];

  for (const row of rows) {
    test(row.name, async (t) => {
      if (row.needsPort80 && !web) return t.skip(`port 80 cannot be bound here (${bindError})`);
      try {
        await row.run();
        // the window still shows the app and the bridge still answers
        await until(
          () =>
            app.page.evaluate(
              () => document.readyState === "complete" && document.querySelectorAll("button.nav-item").length > 0,
            ),
          { timeout: 5000, what: "the interface" },
        );
        assert.equal(app.page.url(), INDEX);
        const answer = await invoke(app.page, "daemon_state", {});
        assert.equal(answer.ok, true, JSON.stringify(answer.value));
      } finally {
        local.requests.length = 0;
        if (web) web.requests.length = 0;
        peers.seen.length = 0;
        if (app.page.url() !== INDEX) await app.page.goto(INDEX).catch(() => {});
      }
    });
  }
});
