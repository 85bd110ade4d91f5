// Shared by the idle benches: page faults of a process tree. On this kind of machine each fault on
// fresh memory costs about 16 us, so they are part of what idling costs.
import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { APP } from "../tests/e2e/harness.mjs";
import { treeOf } from "./lib.mjs";

/** The same-messages floor (bench/pulse_floor), built beside the program. */
export const PULSE_FLOOR =
  process.env.VORNA_BENCH_PULSE_FLOOR ?? path.join(path.dirname(APP), "bench/pulse_floor/vorna-bench-pulse-floor");

/** Minor and major page faults of every process of the tree, by "pid:name". */
export function faultsOfTree(pid) {
  const out = new Map();
  for (const p of treeOf(pid)) {
    try {
      const stat = readFileSync(`/proc/${p}/stat`, "utf8");
      const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      out.set(`${p}:${name}`, Number(fields[7]) + Number(fields[9])); // minflt, majflt
    } catch {}
  }
  return out;
}

/** The faults between two readings of faultsOfTree, busiest process first. */
export function faultsBetween(before, after) {
  return [...after]
    .map(([name, count]) => [name, count - (before.get(name) ?? 0)])
    .filter(([, count]) => count > 0)
    .sort((a, b) => b[1] - a[1])
    .map(([name, count]) => `${name.replace(/^\d+:/, "")} ${count}`)
    .join(", ");
}

/**
 * With VORNA_BENCH_PERF set to a file name, records the tree's page faults (or the event in
 * VORNA_BENCH_PERF_EVENT, e.g. cpu-clock) with call graphs there until the returned stop is called.
 */
export function perfRecord(pid) {
  const file = process.env.VORNA_BENCH_PERF;
  if (!file) return async () => {};
  const event = process.env.VORNA_BENCH_PERF_EVENT ?? "page-faults";
  // VORNA_BENCH_PERF_GRAPH=dwarf unwinds the libraries built without frame pointers (heavy: rare events only)
  const graph = process.env.VORNA_BENCH_PERF_GRAPH ?? "fp";
  const perf = spawn(
    "perf",
    ["record", "-q", "-e", event, "--call-graph", graph, "-o", file, "-p", treeOf(pid).join(",")],
    {
      stdio: "ignore",
    },
  );
  const exited = new Promise((resolve) => perf.once("exit", resolve));
  return async () => {
    perf.kill("SIGINT");
    await exited;
  };
}

/**
 * Reads the daemon's event stream as the program's watcher does and writes each pulse's JSON text
 * as one line to `sink` (the same-messages floor's stdin), so the floor gets the same pulses at
 * the same moments. Gives a stop and the count of pulses forwarded so far.
 */
export function forwardPulses(daemon, sink) {
  const abort = new AbortController();
  let count = 0;
  const done = (async () => {
    const response = await fetch(`http://127.0.0.1:${daemon.port}/api/stream`, {
      headers: { "X-VORNA-Token": daemon.token },
      signal: abort.signal,
    });
    const decoder = new TextDecoder();
    let pending = "";
    let event = "";
    let data = [];
    for await (const bytes of response.body) {
      pending += decoder.decode(bytes, { stream: true });
      let end;
      while ((end = pending.indexOf("\n")) >= 0) {
        const line = pending.slice(0, end).replace(/\r$/, "");
        pending = pending.slice(end + 1);
        if (line === "") {
          if (event === "pulse" && data.length) {
            sink.write(data.join(" ") + "\n");
            count += 1;
          }
          event = "";
          data = [];
        } else if (line.startsWith("event:")) event = line.slice(6).trim();
        else if (line.startsWith("data:")) data.push(line.slice(5).replace(/^ /, ""));
      }
    }
  })().catch(() => {});
  return {
    count: () => count,
    stop: async () => {
      abort.abort();
      await done;
    },
  };
}
