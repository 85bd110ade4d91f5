// Run by bench/ui_palette.sh inside the e2e environment; prints the figures, asserts nothing.
// A keystroke in the palette's query field until the frame with the new entries is painted, read
// from the page's own clock: from the key event's time stamp to a task queued after the next frame.
import { loadavg } from "node:os";
import { test } from "node:test";
import { startApp, startDaemon, until } from "../tests/e2e/harness.mjs";

const samples = Number(process.env.VORNA_BENCH_RUNS ?? 30);
const warmUp = 6;
const FIELD = "[role=dialog] input[cmdk-input]";
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Cycles between "p" and "password": every query is non-empty, so every keystroke filters all findings.
function* keystrokes() {
  for (;;) {
    for (const ch of "assword") yield ch;
    for (let i = 0; i < 7; i++) yield "Backspace";
  }
}

async function measure(scale) {
  const daemon = await startDaemon(["--scale", String(scale)]);
  const app = await startApp(daemon);
  const { page } = app;
  try {
    const findings = await until(
      () =>
        page.evaluate(() => document.body.innerText.includes("Monitoring")) &&
        daemon.get("/api/state").then((r) => r.json()),
      { what: "the first state", timeout: 60000 },
    ).then((state) => state.findings.length);
    await page.keyboard.down("Control");
    await page.keyboard.press("k");
    await page.keyboard.up("Control");
    await until(() => page.evaluate((sel) => document.activeElement === document.querySelector(sel), FIELD), {
      what: "the palette",
    });
    await page.keyboard.type("p");
    await page.evaluate((sel) => {
      const field = document.querySelector(sel);
      const bench = (window.__paletteBench = {
        times: [],
        script: [],
        delivery: [],
        micro: [],
        wait: [],
        frame: [],
        drawn: [],
        stale: 0,
      });
      let keyTime = 0;
      let inputTime = 0;
      let scriptEnd = 0;
      field.addEventListener("keydown", (event) => (keyTime = event.timeStamp), true);
      // Solid's delegated handler on the document was added at start-up, so it runs before this one.
      document.addEventListener("input", () => {
        scriptEnd = performance.now();
        bench.script.push(scriptEnd - inputTime);
        // a task posted now runs once the handler's microtasks are done, if the frame does not come first
        const channel = new MessageChannel();
        channel.port1.onmessage = () => bench.micro.push(performance.now() - scriptEnd);
        channel.port2.postMessage(0);
      });
      field.addEventListener("input", () => {
        const start = keyTime;
        inputTime = performance.now();
        bench.delivery.push(inputTime - start);
        requestAnimationFrame(() => {
          const frameStart = performance.now();
          // microtasks and other tasks that ran after the handler count as waiting here
          bench.wait.push(frameStart - scriptEnd);
          const channel = new MessageChannel();
          channel.port1.onmessage = () => {
            const shown = document.querySelector('[cmdk-item][data-value="search-all"]')?.textContent ?? "";
            if (!shown.includes(`“${field.value.trim()}”`)) bench.stale += 1;
            bench.drawn.push(document.querySelectorAll("[cmdk-item]").length);
            bench.frame.push(performance.now() - frameStart);
            bench.times.push(performance.now() - start);
          };
          channel.port2.postMessage(0);
        });
      });
    }, FIELD);
    const keys = keystrokes();
    for (let i = 0; i < warmUp + samples; i++) {
      await page.keyboard.press(keys.next().value);
      await until(() => page.evaluate((n) => window.__paletteBench.times.length === n, i + 1), { what: "the frame" });
      await new Promise((resolve) => setTimeout(resolve, 40));
    }
    const bench = await page.evaluate(() => window.__paletteBench);
    const kept = (name) => bench[name].slice(warmUp);
    return {
      findings,
      ...bench,
      times: kept("times"),
      script: kept("script"),
      delivery: kept("delivery"),
      micro: kept("micro"),
      wait: kept("wait"),
      frame: kept("frame"),
    };
  } finally {
    await app.stop();
    await daemon.stop();
  }
}

test("palette keystroke figures", async () => {
  const load = loadavg()
    .map((l) => l.toFixed(1))
    .join(" ");
  for (const scale of [1, 250]) {
    const { findings, times, script, delivery, micro, wait, frame, drawn, stale } = await measure(scale);
    const sorted = [...times].sort((a, b) => a - b);
    console.log(
      `keystroke to painted, ${findings} findings: median ${median(times).toFixed(1)} ms, ` +
        `min ${sorted[0].toFixed(1)}, max ${sorted.at(-1).toFixed(1)}; script work median ${median(script).toFixed(1)} ms ` +
        `(${times.length} keystrokes; medians of the steps: key event to input handler ${median(delivery).toFixed(1)}, ` +
        `handler's end to its microtasks' end ${median(micro).toFixed(1)}, ` +
        `handler's end to the frame's start ${median(wait).toFixed(1)}, frame start to painted ${median(frame).toFixed(1)}; ` +
        `entries drawn at most ${Math.max(...drawn)}; frames without the new entries: ${stale})`,
    );
  }
  console.log(
    `load average before: ${load}; after: ${loadavg()
      .map((l) => l.toFixed(1))
      .join(" ")}`,
  );
});
