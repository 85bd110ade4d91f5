// A page that keeps the text of its last answer gets an unchanged answer back without its bytes:
// whatever way the answer travels, each read still gives the daemon's value of that moment, also
// when reads overlap, when another command is read the same way, and around a failed read. A burst
// of reads all arrive, however many large answers wait for the page at once.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startApp, startDaemon } from "./harness.mjs";

// the bridge's text read: a successful answer as its JSON text
function readText(page, command) {
  return page.evaluate(
    (c) =>
      window.__VORNA_BRIDGE__.invoke(c, {}, { text: true }).then(
        (value) => ({ ok: true, value }),
        (value) => ({ ok: false, value: String(value) }),
      ),
    command,
  );
}

function readTwiceAtOnce(page, command) {
  return page.evaluate(
    (c) => Promise.all([1, 2].map(() => window.__VORNA_BRIDGE__.invoke(c, {}, { text: true }))),
    command,
  );
}

const ways = [
  { way: "over the channel", scale: "1", large: false },
  { way: "as bytes the page reads", scale: "30", large: true },
];

for (const { way, scale, large } of ways) {
  describe(`daemon_state read as text, ${way}`, () => {
    let daemon;
    let app;
    const daemonState = async () => (await daemon.get("/api/state")).json();

    before(async () => {
      // no pulses: the page's own refreshes stay out of the way
      daemon = await startDaemon(["--scale", scale, "--pulse-ms", "600000"]);
      app = await startApp(daemon);
    });

    after(async () => {
      await app?.stop();
      await daemon?.stop();
    });

    test("an unchanged state gives the text read before, a changed one the new state", async () => {
      const first = await readText(app.page, "daemon_state");
      assert.equal(first.ok, true, first.value);
      assert.equal(first.value.length > 64 * 1024, large, `answer of ${first.value.length} characters`);
      assert.deepEqual(JSON.parse(first.value), await daemonState());

      const again = await readText(app.page, "daemon_state");
      assert.deepEqual(again, first);

      await daemon.step();
      const changed = await readText(app.page, "daemon_state");
      assert.equal(changed.ok, true, changed.value);
      assert.notEqual(changed.value, first.value);
      assert.deepEqual(JSON.parse(changed.value), await daemonState());
      assert.deepEqual(await readText(app.page, "daemon_state"), changed);
    });

    test("forty reads at once all arrive", async () => {
      const expected = await daemonState();
      const answers = await app.page.evaluate(() =>
        Promise.all(
          Array.from({ length: 40 }, () =>
            window.__VORNA_BRIDGE__.invoke("daemon_state", {}).then(
              (value) => ({ ok: true, value }),
              (value) => ({ ok: false, value: String(value) }),
            ),
          ),
        ),
      );
      const failed = answers.filter((a) => !a.ok).map((a) => a.value);
      assert.deepEqual(failed, []);
      for (const { value } of answers) assert.deepEqual(value, expected);
    });

    test("overlapping reads, another command and a failed read in between keep each answer right", async () => {
      const expected = await daemonState();
      for (const text of await readTwiceAtOnce(app.page, "daemon_state")) assert.deepEqual(JSON.parse(text), expected);

      // another command kept the same way never gets the state's text, nor the state its text
      const status = await readText(app.page, "daemon_status");
      assert.equal(status.ok, true, status.value);
      assert.equal(typeof JSON.parse(status.value).score, "number");
      const state = await readText(app.page, "daemon_state");
      assert.deepEqual(JSON.parse(state.value), expected);
      assert.deepEqual(await readText(app.page, "daemon_status"), status);

      await daemon.fault("error-500-json");
      const failed = await readText(app.page, "daemon_state");
      await daemon.fault("error-500-json", false);
      assert.equal(failed.ok, false);
      assert.deepEqual(await readText(app.page, "daemon_state"), state);

      await daemon.fault("error-500-json");
      assert.equal((await readText(app.page, "daemon_state")).ok, false);
      await daemon.fault("error-500-json", false);
      await daemon.step();
      const changed = await readText(app.page, "daemon_state");
      assert.deepEqual(JSON.parse(changed.value), await daemonState());
      assert.notDeepEqual(JSON.parse(changed.value), expected);
    });
  });
}
