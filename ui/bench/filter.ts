// Bundled by bench/filter_keystroke.mjs and run inside the web view: typing into the Findings
// query over a reactive store holding the daemon's state, read as the Findings view reads it: the
// plain state behind the store, the filters through it.
import { createMutable } from "solid-js/store";
import { brandValue } from "../src/bridge/brand";
import { countSeverities, filterFindings, type DaemonState } from "../src/derive";
import { rawOf } from "../src/views/raw";

const phrases = ["kernel driver", "wsl", "signed powershell script", "zzz no match"];

/** Every keystroke of typing each phrase and then deleting it again. */
function keystrokes(): string[] {
  const queries: string[] = [];
  for (const phrase of phrases) {
    for (let i = 1; i <= phrase.length; i++) queries.push(phrase.slice(0, i));
    for (let i = phrase.length - 1; i >= 0; i--) queries.push(phrase.slice(0, i));
  }
  return queries;
}

/** Times `work` once per keystroke, as the typing is timed. */
function timesOf(work: () => void, runs: number): number[] {
  const times: number[] = [];
  for (let k = 0; k < runs; k++) {
    const start = performance.now();
    work();
    times.push(performance.now() - start);
  }
  return times;
}

// The floor: the same number of timed steps doing constant work (one pass over a typed list about
// the size of the findings' text index), so its spread is the engine's and the system's, not ours.
function floorTimes(runs: number): number[] {
  const values = Int32Array.from({ length: 1 << 18 }, (_, i) => (i * 2654435761) | 0);
  let sink = 0;
  const work = () => {
    let sum = 0;
    for (let i = 0; i < values.length; i++) sum = (sum + (values[i]! ^ i)) | 0;
    sink ^= sum;
  };
  // compiled before it is timed, as the filter is by the time the user types
  timesOf(work, 40);
  const times = timesOf(work, runs);
  if (sink === 0.5) console.log(sink);
  return times;
}

function figures(times: number[]) {
  const sorted = [...times].sort((a, b) => a - b);
  return {
    worst: sorted[sorted.length - 1]!,
    median: sorted[Math.floor(sorted.length / 2)]!,
    p90: sorted[Math.floor(sorted.length * 0.9)]!,
  };
}

export async function run(text: string) {
  const store = createMutable({ data: brandValue(JSON.parse(text)) as DaemonState, query: "" });
  const filters = () => ({ query: store.query, severity: null, host: "", job: "" });
  // the view's first render, before any keystroke
  let start = performance.now();
  countSeverities(filterFindings(rawOf(store.data).findings, filters()));
  const firstRender = performance.now() - start;
  // the user types a while after the state came, when the engine has collected its garbage
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const times: number[] = [];
  let shown = 0;
  for (const query of keystrokes()) {
    store.query = query;
    start = performance.now();
    const list = filterFindings(rawOf(store.data).findings, filters());
    countSeverities(list);
    times.push(performance.now() - start);
    shown += list.length;
  }
  // the same typing over a new state of the same size, the engine now warmed up by the first
  store.data = brandValue(JSON.parse(text)) as DaemonState;
  store.query = "";
  countSeverities(filterFindings(rawOf(store.data).findings, filters()));
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const again: number[] = [];
  for (const query of keystrokes()) {
    store.query = query;
    start = performance.now();
    countSeverities(filterFindings(rawOf(store.data).findings, filters()));
    again.push(performance.now() - start);
  }
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const floor = figures(floorTimes(times.length));
  const { worst, median, p90 } = figures(times);
  return {
    floor,
    p90Again: figures(again).p90,
    worstAgain: Math.max(...again),
    slowestAgain: again
      .map((ms, i) => ({ ms, query: keystrokes()[i] }))
      .sort((a, b) => b.ms - a.ms)
      .slice(0, 5),
    findings: (rawOf(store.data).findings ?? []).length,
    firstRender,
    keystrokes: times.length,
    worst,
    median,
    p90,
    shown,
    slowest: times
      .map((ms, i) => ({ ms, query: keystrokes()[i] }))
      .sort((a, b) => b.ms - a.ms)
      .slice(0, 3),
  };
}
