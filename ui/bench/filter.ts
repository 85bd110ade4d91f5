// Bundled by bench/filter_keystroke.mjs and run inside the web view: typing into the Findings
// query over the store's fields holding the daemon's state, read as the Findings view reads them.
import { brandValue } from "../src/bridge/brand";
import { countSeverities, filterFindings, type DaemonState } from "../src/derive";
import { objectOfFields, signalField } from "../src/store/fields";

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

// The floor: constant work (passes over a typed list, compiled before it is timed) timed once after
// each keystroke, so it meets the same moments of the engine and the system as the typing does; the
// spread of its times is theirs, not ours.
function floorStep(): () => number {
  const values = Int32Array.from({ length: 1 << 17 }, (_, i) => (i * 2654435761) | 0);
  let sink = 0;
  const work = () => {
    let sum = 0;
    for (let pass = 0; pass < 4; pass++) for (let i = 0; i < values.length; i++) sum = (sum + (values[i]! ^ i)) | 0;
    sink ^= sum;
  };
  for (let k = 0; k < 40; k++) work();
  return () => {
    const start = performance.now();
    work();
    const ms = performance.now() - start;
    return sink === 0.5 ? -1 : ms;
  };
}

function figures(times: number[]) {
  const sorted = [...times].sort((a, b) => a - b);
  return {
    worst: sorted[sorted.length - 1]!,
    median: sorted[Math.floor(sorted.length / 2)]!,
    p90: sorted[Math.floor(sorted.length * 0.9)]!,
  };
}

function slowest(times: number[], count: number) {
  const queries = keystrokes();
  return times
    .map((ms, i) => ({ ms, query: queries[i]! }))
    .sort((a, b) => b.ms - a.ms)
    .slice(0, count);
}

export async function run(text: string) {
  const store = objectOfFields<{ data: DaemonState; query: string }>({
    data: signalField(brandValue(JSON.parse(text)) as DaemonState),
    query: signalField(""),
  });
  const filters = () => ({ query: store.query, severity: null, host: "", job: "" });
  const floor = floorStep();
  // the view's first render, before any keystroke
  let start = performance.now();
  countSeverities(filterFindings(store.data.findings, filters()));
  const firstRender = performance.now() - start;
  /** Types every keystroke, after a pause as a user's; the keystrokes' times and the floor's. */
  const typing = async () => {
    // the user types a while after the state came, when the engine has collected its garbage
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const times: number[] = [];
    const floorTimes: number[] = [];
    for (const query of keystrokes()) {
      store.query = query;
      start = performance.now();
      countSeverities(filterFindings(store.data.findings, filters()));
      times.push(performance.now() - start);
      floorTimes.push(floor());
    }
    return { times, floorTimes };
  };
  const first = await typing();
  // the same typing over a new state of the same size, the engine now warmed up by the first
  store.data = brandValue(JSON.parse(text)) as DaemonState;
  store.query = "";
  countSeverities(filterFindings(store.data.findings, filters()));
  const again = await typing();
  return {
    findings: (store.data.findings ?? []).length,
    firstRender,
    keystrokes: first.times.length,
    ...figures(first.times),
    slowest: slowest(first.times, 3),
    floor: figures(first.floorTimes),
    again: figures(again.times),
    slowestAgain: slowest(again.times, 5),
    floorAgain: figures(again.floorTimes),
  };
}
