// The user's actions in the real window against the demo daemon: runs, answers, decisions, questions.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { OUT, startApp, startDaemon, until } from "./harness.mjs";

const NOT_RUNNING = "VORNA-1 is not running (nothing answers on the loopback port)";

// Before the page's scripts run, wraps the framework's bridge so a test can change the collector
// name that run_collector sends (window.__e2eRunAs), as if the page had sent a bad one.
function wrapBridge() {
  const define = Object.defineProperty;
  Object.defineProperty = function (target, key, descriptor) {
    if (target === window && key === "__VORNA_BRIDGE__" && descriptor && descriptor.value) {
      Object.defineProperty = define;
      const real = descriptor.value;
      const invoke = (command, args, options) =>
        real.invoke(
          command,
          command === "run_collector" && window.__e2eRunAs ? { job: window.__e2eRunAs } : args,
          options,
        );
      descriptor = { ...descriptor, value: Object.freeze({ ...real, invoke }) };
    }
    return define.call(Object, target, key, descriptor);
  };
}

describe("the user's actions against the demo daemon", () => {
  let daemon;
  let app;
  let page;

  const text = (selector) =>
    page.evaluate((s) => document.querySelector(s)?.innerText.replace(/\s+/g, " ").trim() ?? null, selector);
  // Toasts newer than the one with id `since`, as [id, text].
  const toasts = (since = 0) =>
    page.evaluate(
      (n) =>
        [...document.querySelectorAll("[data-toast-id]")]
          .map((t) => [Number(t.dataset.toastId), t.innerText])
          .filter(([id]) => id > n),
      since,
    );
  const lastToast = async () => Math.max(0, ...(await toasts()).map(([id]) => id));
  // Runs the action and waits for a toast with that text that it caused.
  async function expectToast(wanted, action) {
    const since = await lastToast();
    assert.ok(await action(), `the action before "${wanted}" found nothing to press`);
    await until(async () => (await toasts(since)).some(([, t]) => t === wanted), {
      what: `the toast "${wanted}"`,
      timeout: 20000,
    });
  }
  const clickButton = (scope, label) =>
    page.evaluate(
      (s, l) => {
        const root = s ? document.querySelector(s) : document;
        const button = [...(root?.querySelectorAll("button") ?? [])].find((b) => b.textContent.trim() === l);
        if (!button || button.disabled) return false;
        button.click();
        return true;
      },
      scope,
      label,
    );
  const buttonState = (scope, label) =>
    page.evaluate(
      (s, l) => {
        const button = [...(document.querySelector(s)?.querySelectorAll("button") ?? [])].find(
          (b) => b.textContent.trim() === l,
        );
        return button ? (button.disabled ? "disabled" : "enabled") : "absent";
      },
      scope,
      label,
    );
  async function go(label, view) {
    const clicked = await page.evaluate((l) => {
      const entry = [...document.querySelectorAll("button.nav-item")].find(
        (el) => el.querySelector("span")?.textContent.trim() === l,
      );
      entry?.click();
      return !!entry;
    }, label);
    assert.ok(clicked, `no entry ${label}`);
    await until(() => page.evaluate((v) => !!document.querySelector(`[data-view="${v}"]`), view), { what: view });
  }
  async function shoot(name) {
    for (const theme of ["light", "dark"]) {
      await page.evaluate((t) => document.documentElement.setAttribute("data-theme", t), theme);
      await new Promise((resolve) => setTimeout(resolve, 250));
      await page.screenshot({ path: path.join(OUT, `actions-${name}-${theme}.png`) });
    }
    await page.evaluate(() => document.documentElement.removeAttribute("data-theme"));
  }

  before(async () => {
    // Runs and drafts last long enough for a pulse-driven refresh to show them under way.
    daemon = await startDaemon(["--run-ms", "8000"]);
    app = await startApp(daemon);
    page = app.page;
    await page.evaluateOnNewDocument(wrapBridge);
    await page.reload();
    await until(() => page.evaluate(() => document.querySelectorAll("[data-collector], nav button").length > 0), {
      what: "the interface after the reload",
    });
    await until(async () => (await page.evaluate(() => document.body.innerText)).includes("Collectors"), {
      what: "the sidebar",
    });
  });

  after(async () => {
    await app?.stop();
    await daemon?.stop();
  });

  test("a run is queued, shows Running after the next pulse, then Fresh", async () => {
    await go("Collectors", "collectors");
    const row = '[data-collector="updates"]';
    await until(() => text(row), { what: "the Windows Update row" });
    assert.match(await text(row), /^Windows Update Fresh · \d+[smhd] ago · every 6 h updates Run$/);
    await expectToast("Windows Update queued", () => clickButton(row, "Run"));
    await until(async () => (await text(row))?.includes("Running · "), { what: "Running in the row" });
    assert.equal(await buttonState(row, "Running"), "disabled");
    assert.equal(await page.evaluate((r) => document.querySelector(`${r} .dot`).title, row), "Running");
    await shoot("collectors");
    await until(async () => /Fresh · \d+s ago/.test(await text(row)), { what: "Fresh again", timeout: 30000 });
    assert.equal(await buttonState(row, "Run"), "enabled");
  });

  test("below 768 px the name tags go and the three cards stay side by side", async () => {
    const layout = () =>
      page.evaluate(() => ({
        tags: [...document.querySelectorAll("[data-collector] .tag")].map((t) => getComputedStyle(t).display),
        cardTops: [...document.querySelectorAll("[data-view=collectors] .grid > .card")].map(
          (c) => c.getBoundingClientRect().top,
        ),
      }));
    const cdp = await page.createCDPSession();
    try {
      await cdp.send("Emulation.setDeviceMetricsOverride", {
        width: 760,
        height: 900,
        deviceScaleFactor: 1,
        mobile: false,
      });
      await until(async () => (await layout()).tags.every((d) => d === "none"), { what: "hidden tags" });
      const narrow = await layout();
      assert.equal(new Set(narrow.cardTops).size, 1);
      assert.equal(narrow.cardTops.length, 3);
      await page.screenshot({ path: path.join(OUT, "actions-collectors-narrow.png") });
    } finally {
      await cdp.send("Emulation.clearDeviceMetricsOverride");
      await cdp.detach();
    }
    // A flex item's inline-flex computes as flex.
    await until(async () => (await layout()).tags.every((d) => d === "flex"), { what: "the tags again" });
  });

  test("a run the command refuses shows its sentence and sends nothing", async () => {
    await page.evaluate(() => (window.__e2eRunAs = "Updates"));
    const row = '[data-collector="usb_devices"]';
    const before = await (await daemon.get("/api/state")).json();
    await expectToast("unknown collector name", () => clickButton(row, "Run"));
    await page.evaluate(() => delete window.__e2eRunAs);
    assert.equal(await buttonState(row, "Run"), "enabled");
    const after = await (await daemon.get("/api/state")).json();
    assert.equal(after.jobs.find((j) => j.name === "usb_devices").running, false);
    assert.equal(
      after.jobs.find((j) => j.name === "usb_devices").ts,
      before.jobs.find((j) => j.name === "usb_devices").ts,
    );
  });

  test("a group of two is answered through the confirmation and goes away", async () => {
    await go("Review", "review");
    const prompt = "Is this remote access expected?";
    const group = `[data-question-group="${prompt}"]`;
    await until(() => text(group), { what: "the remote access group" });
    assert.match(await text(group), /^High asked about 2 items Is this remote access expected\? Yes · Yes, I use/);
    assert.ok(await clickButton(group, "Yes · Yes, I use Remote Desktop on this machine"));
    assert.match(await text(group), /Answer yes for all 2 items\? Answer yes for 2 Cancel$/);
    await shoot("review-confirmation");
    await expectToast("Answer recorded for 2 questions", () => clickButton(group, "Answer yes for 2"));
    await until(async () => (await text(group)) === null, { what: "the group to go" });
    const state = await (await daemon.get("/api/state")).json();
    assert.equal(state.questions.filter((q) => q.prompt === prompt).length, 0);
  });

  test("approving a proposal changes its status", async () => {
    const state = await (await daemon.get("/api/state")).json();
    const proposal = state.fix.find((f) => f.title === "Turn real-time protection back on");
    const card = `[data-proposal="${proposal.id}"]`;
    assert.match(await text(card), /^proposed fx-[0-9a-f]{8} Turn real-time protection back on/);
    await expectToast("Approved: Turn real-time protection back on. VORNA-1 applies it in a moment.", () =>
      clickButton(card, "Approve investigation"),
    );
    await until(async () => (await text(`${card} .pill-info`)) === "approved", { what: "approved" });
    assert.equal(await buttonState(card, "Approve investigation"), "absent");
    assert.equal(await buttonState(card, "Reject"), "enabled");
    await until(async () => (await text(`${card} .pill-info`)) === "applied", { what: "applied", timeout: 30000 });
  });

  test("a question is answered with its source, and the score plan with its own line", async () => {
    await go("Assistant", "assistant");
    assert.ok(await clickButton("[data-view=assistant]", "What's my score?"));
    assert.equal(
      await page.evaluate(() => document.querySelector("input[aria-label=Question]").value),
      "What's my score?",
    );
    await until(() => text("[data-answer]"), { what: "the answer" });
    const answer = await page.evaluate(() => document.querySelector("[data-answer]").innerText);
    assert.match(answer, /^Your score is \d+ \([^)]+\)\.\nIt is held back most/);
    assert.match(answer, /\nVORNA-1 score model$/);
    await shoot("assistant-answer");
    assert.ok(await clickButton("[data-view=assistant]", "How do I raise my score?"));
    await until(async () => (await text("[data-answer]"))?.endsWith("score plan · deterministic"), {
      what: "the score plan",
    });
    assert.match(await text("[data-answer]"), /^Your score is \d+\. VORNA-1 suggests/);
  });

  // Every action of the three views, each expected to fail with `sentence` and free its controls.
  async function everyActionFails(sentence) {
    await go("Collectors", "collectors");
    await expectToast(sentence, () => clickButton('[data-collector="usb_devices"]', "Run"));
    assert.equal(await buttonState('[data-collector="usb_devices"]', "Run"), "enabled");

    await go("Review", "review");
    const group = '[data-question-group="Do you recognise this startup program?"]';
    assert.ok(await clickButton(group, "No · No, quarantine syncagent.exe"));
    await expectToast(sentence, () => clickButton(group, "Answer no for 2"));
    assert.equal(await buttonState(group, "Yes · Yes, keep syncagent.exe at logon"), "enabled");
    await expectToast(sentence, () => clickButton("[data-proposal]", "Reject"));
    assert.equal(await buttonState("[data-proposal]", "Reject"), "enabled");

    await go("Assistant", "assistant");
    for (const label of ["What needs me?", "How do I raise my score?"]) {
      await expectToast(sentence, () => clickButton("[data-view=assistant]", label));
      assert.equal(await text("[data-answer]"), null);
      assert.equal(await buttonState("[data-view=assistant]", label), "enabled");
    }
  }

  const fault = (name, on, extra = "") =>
    fetch(`http://127.0.0.1:${daemon.control}/fault?name=${name}&on=${on ? 1 : 0}${extra}`, { method: "POST" });

  test("a slow answer shows Thinking… with the controls disabled until it comes", async () => {
    assert.equal((await fault("slow", true, "&seconds=2")).status, 200);
    try {
      await go("Assistant", "assistant");
      assert.ok(await clickButton("[data-view=assistant]", "What changed today?"));
      await until(async () => (await text("[data-view=assistant] .card:last-child")) === "Thinking…", {
        what: "Thinking…",
      });
      assert.equal(await buttonState("[data-view=assistant]", "What needs me?"), "disabled");
      assert.equal(await buttonState("[data-view=assistant]", "Ask"), "disabled");
      await until(() => text("[data-answer]"), { what: "the slow answer" });
      assert.equal(await buttonState("[data-view=assistant]", "Ask"), "enabled");
    } finally {
      await fault("slow", false);
    }
  });

  test("with the token revoked each action shows the pairing sentence", async () => {
    assert.equal((await fault("revoked", true)).status, 200);
    try {
      await everyActionFails(
        "VORNA-1 refused this app's pairing (revoked, or from another install). Pair again: " +
          "`vorna desktop pair --name desktop`, then replace client.token.",
      );
    } finally {
      await fault("revoked", false);
    }
  });

  test("with the daemon stopped each action shows the failure sentence and frees its controls", async () => {
    await daemon.stop();
    daemon = undefined;
    await everyActionFails(NOT_RUNNING);
  });
});
