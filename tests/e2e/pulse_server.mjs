// The tray and notification tests' own daemon, which sends whatever pulse a test gives it.
import { mkdtempSync, writeFileSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";

// A daemon of the tests' own: answers state and pulse with small objects and keeps every stream it
// accepted fed with pulses, every 1 to 100 ms when `fast`, else only when told.
export async function startPulseServer({ fast = false } = {}) {
  const streams = new Set();
  let pulse = { ok: true, score: 95, grade: "A", healthy: true, urgent: [], blind: [] };
  const event = () => `event: pulse\ndata: ${JSON.stringify(pulse)}\n\n`;
  const reply = (socket, body) => {
    socket.end(
      `HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ${Buffer.byteLength(body)}\r\n` +
        `Connection: close\r\n\r\n${body}`,
    );
  };
  const server = net.createServer((socket) => {
    let head = "";
    socket.on("error", () => {});
    socket.on("close", () => streams.delete(socket));
    socket.on("data", (chunk) => {
      if (head.includes("\r\n\r\n")) return;
      head += chunk;
      if (!head.includes("\r\n\r\n")) return;
      const target = head.split(" ")[1] ?? "";
      if (target === "/api/stream") {
        socket.write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n" + event());
        streams.add(socket);
      } else if (target === "/api/pulse") {
        reply(socket, JSON.stringify(pulse));
      } else {
        reply(socket, "{}");
      }
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  let timer;
  const tick = () => {
    pulse = { ...pulse, score: 90 + Math.floor(Math.random() * 10) };
    for (const socket of streams) socket.write(event());
    timer = setTimeout(tick, 1 + Math.floor(Math.random() * 100));
  };
  if (fast) tick();
  const dir = mkdtempSync(path.join(os.tmpdir(), "vorna-pulses-"));
  const tokenFile = path.join(dir, "client.token");
  // the form of a paired token: "vrn_", 12 hexadecimal digits, "_", 43 URL-safe Base64 characters
  writeFileSync(tokenFile, `vrn_${"0".repeat(12)}_${"A".repeat(43)}\n`, { mode: 0o600 });
  return {
    port: server.address().port,
    tokenFile,
    // how many streams are open now
    streams: () => streams.size,
    send: (next) => {
      pulse = next;
      for (const socket of streams) socket.write(event());
    },
    stop: async () => {
      clearTimeout(timer);
      for (const socket of streams) socket.destroy();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
