// The real program's warm start to first contentful paint beside floors that do more and more of
// its engine work without its code, run after run in one environment:
//   trivial floor     bench/floor: a one-line page
//   same-page floor   bench/page_floor showing a static copy of the program's first-painted page
//                     (its DOM at that paint and its stylesheet and font, no script)
//   ... + native      the same copy with the program's profile, interceptor, engine switches,
//                     document-start scripts and channel
//   real page floor   the program's own page and script in page_floor, with and without that
//                     native set-up (nothing answers its commands)
//   ..., software     the trivial and same-page floors drawing their window's scene in software
//                     and loading no GL, as the program does
// Prints each one's timeline (bench/startup_trace.mjs) and the line "ours X ms, same-page floor Y
// ms, trivial floor Z ms". VORNA_BENCH_VARIANTS adds builds or environments, as in startup_trace.
// Run: bench/startup_floors.sh [RUNS] [SCALE]
import { test } from "node:test";
import { rmSync } from "node:fs";
import path from "node:path";
import { APP, OUT, startDaemon, until } from "../tests/e2e/harness.mjs";
import {
  DIST,
  FLOOR,
  PAGE_FLOOR,
  appEnv,
  firstPaintTime,
  isRealPage,
  pageCopyFolder,
  printLoad,
  startWithDevtools,
} from "./lib.mjs";
import { medianOf, showTimeline, traceOnce } from "./startup_trace.lib.mjs";

const scale = process.env.VORNA_BENCH_SCALE ?? "25";
const runs = Number(process.env.VORNA_BENCH_RUNS ?? 5);
const variants = JSON.parse(process.env.VORNA_BENCH_VARIANTS ?? "[{}]");

// Keeps the document as it stood at the first contentful paint: the paint is observed only later,
// when the first state may already be drawn, so each change before it is kept with its time.
function keepFirstPaintedDocument() {
  let kept = [];
  const keep = () => kept?.push([performance.now(), document.documentElement.outerHTML]);
  const changes = new MutationObserver(keep);
  changes.observe(document, { childList: true, subtree: true, attributes: true, characterData: true });
  new PerformanceObserver((list, observer) => {
    const paint = list.getEntriesByName("first-contentful-paint")[0];
    if (!paint) return;
    observer.disconnect();
    changes.disconnect();
    window.__firstPainted = kept.filter(([at]) => at <= paint.startTime).pop()?.[1];
    kept = null;
  }).observe({ type: "paint", buffered: true });
}

/** A folder with the web build and snapshot.html: the real page as `binary` first painted it. */
async function snapshotFolder(binary, env) {
  const app = await startWithDevtools(binary, [], env, isRealPage);
  try {
    await app.page.evaluateOnNewDocument(keepFirstPaintedDocument);
    await app.page.reload();
    const html = await until(() => app.page.evaluate(() => window.__firstPainted ?? null), {
      what: "the first-painted document",
    });
    return pageCopyFolder(html);
  } finally {
    await app.stop();
  }
}

const anyPage = () => true;

async function screenshotOf(kind, env, file) {
  const app = await startWithDevtools(kind.binary, kind.args, env, anyPage);
  try {
    await firstPaintTime(app.page);
    await app.page.screenshot({ path: file });
  } finally {
    await app.stop();
  }
}
const software = { QT_QUICK_BACKEND: "software", QT_XCB_GL_INTEGRATION: "none" };
const native = ["--profile", "vorna-page-floor", "--interceptor", "--flags", "--scripts", "--channel"];

test("first paint against its floors", async () => {
  const daemon = await startDaemon(["--scale", scale]);
  const env = appEnv(daemon);
  const snapshot = await snapshotFolder(APP, env);
  const kinds = [
    { label: "trivial floor", binary: FLOOR, args: [] },
    { label: "same-page floor", binary: PAGE_FLOOR, args: [snapshot, "/snapshot.html"] },
    { label: "same-page floor + native set-up", binary: PAGE_FLOOR, args: [...native, snapshot, "/snapshot.html"] },
    { label: "real page floor", binary: PAGE_FLOOR, args: [DIST, "/index.html"] },
    { label: "real page floor + native set-up", binary: PAGE_FLOOR, args: [...native, DIST, "/index.html"] },
    // the program draws its window's scene in software, without GL at start-up; these floors too
    { label: "trivial floor, software scene", binary: FLOOR, args: [], env: software },
    { label: "same-page floor, software scene", binary: PAGE_FLOOR, args: [snapshot, "/snapshot.html"], env: software },
    ...variants.map((extra) => ({
      label: `ours ${JSON.stringify(extra)}`,
      binary: extra.APP ?? APP,
      args: [],
      env: extra,
    })),
  ];
  const results = kinds.map(() => []);
  try {
    // what the copy and the program draw, to look at side by side
    for (const [name, kind] of [
      ["same-page-floor", kinds[1]],
      ["ours", kinds[kinds.length - variants.length]],
    ])
      await screenshotOf(kind, { ...env, ...kind.env }, path.join(OUT, `startup-floors-${name}.png`));
    for (const kind of kinds) await traceOnce(kind.binary, kind.args, { ...env, ...kind.env }, anyPage);
    for (let i = 0; i < runs; i++)
      for (const [k, kind] of kinds.entries())
        results[k].push(await traceOnce(kind.binary, kind.args, { ...env, ...kind.env }, anyPage));
  } finally {
    await daemon.stop();
    rmSync(snapshot, { recursive: true, force: true });
  }
  printLoad();
  for (const [k, kind] of kinds.entries()) showTimeline(kind.label, results[k]);
  const paint = (label) => medianOf(results[kinds.findIndex((kind) => kind.label === label)], "first-contentful-paint");
  const line = (ours, samePage, trivial) =>
    `ours ${ours.toFixed(0)} ms, same-page floor ${samePage.toFixed(0)} ms, trivial floor ${trivial.toFixed(0)} ms ` +
    `(ours/trivial ${(ours / trivial).toFixed(2)}x, same-page/trivial ${(samePage / trivial).toFixed(2)}x)`;
  for (const kind of kinds.slice(kinds.length - variants.length)) {
    const ours = paint(kind.label);
    console.log(`${kind.label}: ${line(ours, paint("same-page floor"), paint("trivial floor"))}`);
    console.log(
      `${kind.label}, floors in software: ` +
        line(ours, paint("same-page floor, software scene"), paint("trivial floor, software scene")),
    );
  }
});
