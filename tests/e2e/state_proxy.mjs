// A go-between on loopback that passes every request to the daemon as it is and rewrites only the
// body of a successful state read, so a test can show the real window a state of its own making.
import http from "node:http";

/** Starts the go-between; `rewrite` turns the daemon's state text into the text the program gets. */
export async function startStateProxy(daemon, rewrite) {
  const server = http.createServer((request, response) => {
    const upstream = http.request(
      { host: "127.0.0.1", port: daemon.port, path: request.url, method: request.method, headers: request.headers },
      (answer) => {
        if (request.url !== "/api/state" || answer.statusCode !== 200) {
          response.writeHead(answer.statusCode, answer.headers);
          answer.pipe(response);
          return;
        }
        const chunks = [];
        answer.on("data", (chunk) => chunks.push(chunk));
        answer.on("end", () => {
          const body = Buffer.from(rewrite(Buffer.concat(chunks).toString("utf8")));
          const headers = { ...answer.headers, "content-length": String(body.length) };
          delete headers["transfer-encoding"];
          response.writeHead(200, headers);
          response.end(body);
        });
      },
    );
    upstream.on("error", () => response.destroy());
    request.pipe(upstream);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    daemon: { ...daemon, port: server.address().port },
    close: () => server.closeAllConnections() || server.close(),
  };
}
