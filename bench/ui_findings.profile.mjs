// Run by bench/ui_findings.sh --profile: where the time of a switch from the Overview to the Findings
// view and of a keystroke in its filter field goes, from the engine's own timeline (script, style,
// layout, paint) and a sampling profile of the script (self time by function). Prints, asserts nothing.
import { test } from "node:test";
import { startApp, startDaemon, until } from "../tests/e2e/harness.mjs";

const scale = Number(process.env.VORNA_BENCH_SCALE ?? 250);
const rounds = Number(process.env.VORNA_BENCH_SWITCHES ?? 10);
const keys = [..."inbound public", ...Array(14).fill("Backspace")];
// VORNA_PROFILE_SAMPLING=0: the timeline alone, without the script sampler's own cost in it
const sampling = process.env.VORNA_PROFILE_SAMPLING !== "0";
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function installProbes(page) {
  return page.evaluate(() => {
    window.__entry = (name) =>
      [...document.querySelectorAll("button.nav-item")].find(
        (el) => el.querySelector("span")?.textContent.trim() === name,
      );
  });
}

const go = (page, name) => page.evaluate((n) => window.__entry(n).click(), name);

// Main-thread time by event name in the trace, summed over the rounds, top-level slices only.
function timeline(trace, rounds) {
  const events = JSON.parse(trace).traceEvents;
  const main = events.find((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain");
  const totals = new Map();
  const slices = events
    .filter((e) => e.ph === "X" && main && e.pid === main.pid && e.tid === main.tid && e.dur)
    .sort((a, b) => a.ts - b.ts);
  // self time: a slice's duration less that of the slices directly inside it
  const stack = [];
  for (const e of slices) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
    if (stack.length) stack.at(-1).child += e.dur;
    e.child = 0;
    stack.push(e);
  }
  for (const e of slices) totals.set(e.name, (totals.get(e.name) ?? 0) + e.dur - e.child);
  return [...totals].map(([name, us]) => [name, us / 1000 / rounds]).sort((a, b) => b[1] - a[1]);
}

// Thread time of the slices that no other slice holds.
function topLevel(slices) {
  let end = 0;
  let total = 0;
  for (const e of slices)
    if (e.ts >= end) {
      end = e.ts + e.dur;
      total += (e.tdur ?? e.dur) / 1000;
    }
  return total;
}

// Up to the end of the first frame's paint after the input: how long each step took, from the trace.
function firstFrame(trace) {
  const events = JSON.parse(trace).traceEvents;
  const main = events.find((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain");
  const mine = events
    .filter((e) => main && e.pid === main.pid && e.tid === main.tid && e.ph === "X")
    .sort((a, b) => a.ts - b.ts);
  const input = mine.find((e) => e.name === "EventDispatch" && /click|keydown/.test(e.args?.data?.type ?? ""));
  if (!input) return [];
  const paint = mine.find((e) => e.ts > input.ts && e.name === "Paint");
  if (!paint) return [];
  const within = mine.filter((e) => e.ts >= input.ts && e.ts <= paint.ts);
  // thread time (tdur): what the main thread itself spent, whatever the machine's load
  const sum = (re) => within.filter((e) => re.test(e.name)).reduce((t, e) => t + (e.tdur ?? e.dur), 0) / 1000;
  let end = 0;
  let script = 0;
  for (const e of within)
    if (/^(EventDispatch|FunctionCall|TimerFire|FireAnimationFrame)$/.test(e.name) && e.ts >= end) {
      end = e.ts + e.dur;
      script += (e.tdur ?? e.dur) / 1000;
    }
  return [
    ["(first frame: input to the end of its paint, wall time)", (paint.ts + paint.dur - input.ts) / 1000],
    ["(main-thread time in it, all tasks)", topLevel(within)],
    ["script (input and callbacks)", script],
    ["style (UpdateLayoutTree)", sum(/^UpdateLayoutTree$/)],
    ["layout (Layout)", sum(/^Layout$/)],
    ["pre-paint (PrePaint)", sum(/^PrePaint$/)],
    ["paint (Paint)", (paint.tdur ?? paint.dur) / 1000],
  ];
}

// The main thread's slices of one trace up to the first paint after the input, in order, nested
// slices indented, with wall and thread time.
function dump(trace) {
  const events = JSON.parse(trace).traceEvents;
  const main = events.find((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain");
  const mine = events
    .filter((e) => main && e.pid === main.pid && e.tid === main.tid && e.ph === "X")
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const input = mine.find((e) => e.name === "EventDispatch" && /click|keydown/.test(e.args?.data?.type ?? ""));
  const paint = input && mine.find((e) => e.ts > input.ts && e.name === "Paint");
  if (!paint) return;
  const stack = [];
  for (const e of mine.filter((e) => e.ts >= input.ts && e.ts <= paint.ts)) {
    while (stack.length && stack.at(-1) <= e.ts) stack.pop();
    if ((e.tdur ?? e.dur) >= 300 || stack.length === 0)
      console.log(
        `  ${((e.ts - input.ts) / 1000).toFixed(1).padStart(6)} ${"  ".repeat(stack.length)}${e.name} ` +
          `${(e.dur / 1000).toFixed(1)}/${((e.tdur ?? e.dur) / 1000).toFixed(1)} ms ${JSON.stringify(e.args?.data ?? e.args?.beginData ?? "").slice(0, 90)}`,
      );
    stack.push(e.ts + e.dur);
  }
}

// Time inside the named functions (their callees included), by name.
const inside = (
  process.env.VORNA_PROFILE_FUNCS ??
  "FindingsView,FindingsToolbar,SelectMenu,SegmentedControl,FindingRow,filterFindings,countSeverities,collectorChoices,runEffects,runQueue,completeUpdates"
).split(",");
function insideTimes(profile) {
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const totals = new Map();
  for (let i = 0; i < profile.samples.length; i++) {
    const seen = new Set();
    for (let id = profile.samples[i]; id !== undefined; id = parent.get(id)) {
      const name = byId.get(id).callFrame.functionName;
      if (inside.includes(name)) seen.add(name);
    }
    for (const name of seen) totals.set(name, (totals.get(name) ?? 0) + (profile.timeDeltas[i + 1] ?? 0) / 1000);
  }
  return [...totals].map(([name, ms]) => [`inside ${name}`, ms]);
}

// Self time by function (name, file, line) in a CPU profile, per round.
function selfTimes(profile, rounds) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  const deltas = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; i++) {
    const node = byId.get(profile.samples[i]);
    const f = node.callFrame;
    const key = `${f.functionName || "(anonymous)"} ${f.url.split("/").pop()}:${f.lineNumber + 1}:${f.columnNumber + 1}`;
    self.set(key, (self.get(key) ?? 0) + (deltas[i + 1] ?? 0));
  }
  return [...self]
    .map(([key, us]) => [key, us / 1000 / rounds])
    .filter(([key]) => !key.startsWith("(idle)") && !key.startsWith("(program)"))
    .sort((a, b) => b[1] - a[1]);
}

const print = (title, rows) => {
  console.log(`\n${title}`);
  for (const [name, ms] of rows) console.log(`  ${ms.toFixed(1).padStart(7)} ms  ${name}`);
};

// Traces and profiles `action` round by round (its own share only) and prints the sums per round.
async function measure(page, cdp, what, rounds, prepare, action) {
  const frames = new Map();
  const totals = { timeline: new Map(), inside: new Map(), self: new Map() };
  const add = (map, rows) => rows.forEach(([k, ms]) => map.set(k, (map.get(k) ?? 0) + ms / rounds));
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  let skipped = 0;
  for (let i = 0; i < rounds; i++) {
    await prepare(i);
    await page.tracing.start({ categories: ["devtools.timeline", "blink", "v8"] });
    if (sampling) await cdp.send("Profiler.start");
    await action(i);
    const { profile } = sampling
      ? await cdp.send("Profiler.stop")
      : { profile: { nodes: [], samples: [], timeDeltas: [] } };
    const trace = Buffer.from(await page.tracing.stop()).toString("utf8");
    const self = selfTimes(profile, 1);
    // a state refresh that came in meanwhile is not the action's: such a round is left out
    if (self.some(([key, ms]) => key.startsWith("QWebChannel") && ms > 0.5)) {
      skipped += 1;
      continue;
    }
    for (const [k, ms] of firstFrame(trace)) frames.set(k, [...(frames.get(k) ?? []), ms]);
    add(totals.timeline, timeline(trace, 1));
    add(totals.self, self);
    add(totals.inside, insideTimes(profile));
    if (process.env.VORNA_PROFILE_DUMP && i === rounds - 1) dump(trace);
  }
  const kept = rounds - skipped;
  for (const map of Object.values(totals)) for (const [k, ms] of map) map.set(k, (ms * rounds) / kept);
  console.log(`\n${what}: ${kept} rounds (${skipped} with a state refresh left out)`);
  const sorted = (map, n) =>
    [...map]
      .sort((a, b) => b[1] - a[1])
      .filter(([, ms]) => ms >= 0.3)
      .slice(0, n);
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  print(
    `${what}: the first frame, median of the rounds`,
    [...frames].map(([k, v]) => [k, median(v)]),
  );
  print(`${what}: main thread by event, self time per round`, sorted(totals.timeline, 25));
  print(`${what}: script time inside functions per round`, sorted(totals.inside, 40));
  print(`${what}: script self time by function per round`, sorted(totals.self, 40));
}

test(`profile of the Findings view at --scale ${scale}`, async () => {
  const daemon = await startDaemon(["--scale", String(scale)]);
  const app = await startApp(daemon);
  const { page } = app;
  try {
    await until(() => page.evaluate(() => document.body.innerText.includes("What needs attention")), {
      what: "the Overview",
      timeout: 60000,
    });
    await installProbes(page);
    const cdp = await page.createCDPSession();
    // warm up
    for (let i = 0; i < 3; i++) {
      await go(page, "Findings");
      await sleep(300);
      await go(page, "Overview");
      await sleep(300);
    }
    await measure(
      page,
      cdp,
      "Overview to Findings",
      rounds,
      async () => {
        await go(page, "Overview");
        await sleep(300);
      },
      async () => {
        await go(page, "Findings");
        await sleep(300);
      },
    );
    await measure(
      page,
      cdp,
      "(floor) Overview to Settings",
      rounds,
      async () => {
        await go(page, "Overview");
        await sleep(300);
      },
      async () => {
        await go(page, "Settings");
        await sleep(300);
      },
    );
    await go(page, "Findings");
    await sleep(300);
    await page.focus('input[aria-label="Filter findings"]');
    await measure(
      page,
      cdp,
      "keystroke",
      keys.length,
      async () => {},
      async (i) => {
        await page.keyboard.press(keys[i] === " " ? "Space" : keys[i]);
        await sleep(150);
      },
    );
  } finally {
    await app.stop();
    await daemon.stop();
  }
});
