// Run by bench/startup.sh inside the e2e environment; prints the figures, asserts nothing.
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { launchOnce, startApp, startDaemon, until } from '../tests/e2e/harness.mjs';

const runs = Number(process.env.VORNA_BENCH_RUNS ?? 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function pssOfTree(pid) {
  const children = (p) => {
    try {
      return readFileSync(`/proc/${p}/task/${p}/children`, 'utf8').split(' ').filter(Boolean).map(Number);
    } catch {
      return [];
    }
  };
  let total = 0;
  const stack = [pid];
  while (stack.length) {
    const p = stack.pop();
    stack.push(...children(p));
    try {
      const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${p}/smaps_rollup`, 'utf8'));
      if (match) total += Number(match[1]);
    } catch {}
  }
  return total / 1024;
}

// From spawning the program to the first contentful paint of its page, read from the page's own clock.
async function firstPaint(daemon) {
  const started = Date.now();
  const app = await startApp(daemon);
  const paint = await until(() => app.page.evaluate(() => {
    const entry = performance.getEntriesByName('first-contentful-paint')[0];
    return entry ? performance.timeOrigin + entry.startTime : null;
  }), { what: 'first paint' });
  return { app, ms: paint - started };
}

test('start-up figures', async () => {
  const daemon = await startDaemon();
  const real = [];
  const trivial = [];
  const pss = [];
  const later = [];
  await firstPaint(daemon).then(({ app }) => app.stop()); // warm the caches
  for (let i = 0; i < runs; i++) {
    const { app, ms } = await firstPaint(daemon);
    real.push(ms);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    pss.push(pssOfTree(app.child.pid));
    const t0 = Date.now();
    const second = await launchOnce(daemon);
    later.push(Date.now() - t0);
    if (second.code !== 0) throw new Error(`later launch ended with ${second.code}`);
    // a trivial page in the same, already running engine: from insertion to its first frame
    const trivialMs = await app.page.evaluate(async () => {
      const frame = document.createElement('iframe');
      const start = performance.now();
      frame.srcdoc = '<p>x</p>';
      document.body.appendChild(frame);
      await new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
      await new Promise((resolve) => frame.contentWindow.requestAnimationFrame(() => resolve()));
      return performance.now() - start;
    }).catch(() => NaN);
    trivial.push(trivialMs);
    await app.stop();
  }
  await daemon.stop();
  const line = (name, values, unit) =>
    console.log(`${name}: median ${median(values).toFixed(1)} ${unit} (runs: ${values.map((v) => v.toFixed(0)).join(', ')})`);
  line('warm start to first paint, real page', real, 'ms');
  line('trivial page in the running engine', trivial, 'ms');
  line('process tree PSS', pss, 'MiB');
  line('later launch to exit', later, 'ms');
});
