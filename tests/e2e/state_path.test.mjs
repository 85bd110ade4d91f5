// A state large enough to reach the page as bytes it reads once, not over the channel: the page
// gets the very value the daemon sent, characters beyond ASCII included, on every read.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { invoke, startApp, startDaemon } from "./harness.mjs";

describe("a large daemon state", () => {
  let daemon;
  let app;

  before(async () => {
    // about 1 MB of state, no pulses to refresh it meanwhile
    daemon = await startDaemon(["--scale", "30", "--pulse-ms", "600000"]);
    app = await startApp(daemon);
  });

  after(async () => {
    await app?.stop();
    await daemon?.stop();
  });

  test("reaches the page as the daemon wrote it, read after read", async () => {
    const body = await (await daemon.get("/api/state")).text();
    assert.ok(body.length > 1024 * 1024 * 0.9, `state of ${body.length} bytes`);
    assert.match(body, /[^\x00-\x7f]/, "the state has characters beyond ASCII");
    const expected = JSON.parse(body);
    for (let read = 0; read < 3; read++) {
      const answer = await invoke(app.page, "daemon_state", {});
      assert.equal(answer.ok, true, String(answer.value));
      assert.deepEqual(answer.value, expected);
    }
  });

  test("is not mixed up with a small answer asked at the same time", async () => {
    const expected = await (await daemon.get("/api/state")).json();
    const pulse = await (await daemon.get("/api/pulse")).json();
    const [state, status] = await Promise.all([
      invoke(app.page, "daemon_state", {}),
      invoke(app.page, "daemon_status", {}),
    ]);
    assert.deepEqual(state, { ok: true, value: expected });
    assert.equal(status.ok, true);
    assert.deepEqual(Object.keys(status.value).sort(), Object.keys(pulse).sort());
  });
});
