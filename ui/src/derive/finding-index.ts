// What the filters read of a state's findings, taken once per list, and the last few results over
// it. A state's findings list is never changed in place (a refresh brings a new list), so both go
// with the list (keyed weakly) and die with its state.
import { severityRank } from "./severity";
import type { Finding, SeverityCounts } from "./types";
import { objectOf, textOf } from "./values";

/** The finding's searchable text, lower-cased. */
export function haystackOf(finding: Finding): string {
  return [finding.title, finding.detail, finding.where, finding.category, finding.job, finding.host]
    .map(textOf)
    .join(" ")
    .toLowerCase();
}

/** One filter question: the three exact filters ("" for none) and the query's lower-cased words. */
export interface FilterKey {
  severity: string;
  host: string;
  job: string;
  words: readonly string[];
}

/** A filter question; every one is made here, so the scan only ever meets one kind of object. */
export function filterKey(severity: string, host: string, job: string, words: string[]): FilterKey {
  return { severity, host, job, words };
}

interface Result extends FilterKey {
  /** Positions in the index of the findings that pass, in the index's order. */
  matches: Int32Array;
}

/** The findings in the order of their results (gravest first, the daemon's order among equals). */
export interface FindingIndex {
  findings: Finding[];
  /** Every finding's searchable text in index order, one space after each: a word, which holds no
   * white space, never runs from one into the next. One long text is one object for the collector
   * to keep, not thousands of short ones that each keystroke's collection would copy. */
  text: string;
  /** Where each finding's text starts in `text`, and at the end its length. */
  starts: Int32Array;
  severity: unknown[];
  /** Where the critical, high, medium, low and other findings end in the order. */
  rankEnds: Int32Array;
  host: unknown[];
  job: unknown[];
  /** Recent results, the newest first. */
  results: Result[];
  /** Every position, for a question with no wider result to narrow. */
  all: Int32Array;
  /** Room for one scan's positions, reused by every scan. */
  scratch: Int32Array;
  /** Per finding, the number of its group (same collector and title); made when first asked for,
   * empty before. Never null: a member that changes its kind of value changes the shape of every
   * index, and the compiled scan no longer fits the next one. */
  groupOf: Int32Array;
  /** Room for a count per group, all zero between uses; empty until the groups are made. */
  groupTally: Int32Array;
}

// Enough for a phrase typed and taken back letter by letter: each step finds its own or a wider result.
const kept = 24;
const indexes = new WeakMap<readonly Finding[], FindingIndex>();

function build(list: readonly unknown[]): FindingIndex {
  // an entry that is no object reads as one without members
  const records = list.map((entry) => objectOf<Finding>(entry) as Finding);
  const ranks = records.map((finding) => Math.min(severityRank(finding.severity), 4));
  // severity ranks are 0 to 3, and 9 for any other value: one bucket each keeps the daemon's order
  // Lists filled one by one have the same inner layout at every length (a mapped one of thousands
  // has another than one of a few), so code compiled over one state's lists fits the next one's.
  const findings: Finding[] = [];
  const severity: unknown[] = [];
  const host: unknown[] = [];
  const job: unknown[] = [];
  const rankEnds = new Int32Array(5);
  for (let rank = 0; rank <= 4; rank++) {
    for (let i = 0; i < records.length; i++) {
      if (ranks[i] !== rank) continue;
      const finding = records[i]!;
      findings.push(finding);
      severity.push(finding.severity);
      host.push(finding.host);
      job.push(finding.job);
    }
    rankEnds[rank] = findings.length;
  }
  const haystacks = findings.map(haystackOf);
  const starts = new Int32Array(findings.length + 1);
  const all = new Int32Array(findings.length);
  for (let i = 0; i < haystacks.length; i++) {
    starts[i + 1] = starts[i]! + haystacks[i]!.length + 1;
    all[i] = i;
  }
  return {
    findings,
    text: haystacks.map((haystack) => `${haystack} `).join(""),
    starts,
    severity,
    rankEnds,
    host,
    job,
    results: [],
    all,
    scratch: new Int32Array(findings.length),
    groupOf: new Int32Array(0),
    groupTally: new Int32Array(0),
  };
}

export function indexOf(findings: unknown): FindingIndex | null {
  if (!Array.isArray(findings)) return null;
  let index = indexes.get(findings);
  if (index === undefined || index.findings.length !== findings.length) {
    index = build(findings);
    indexes.set(findings, index);
  }
  return index;
}

/** Every word of `wider` occurs inside some word of `narrower`: what passes `narrower` passes `wider`. */
function covers(wider: readonly string[], narrower: readonly string[]): boolean {
  return wider.every((word) => narrower.some((other) => other.includes(word)));
}

function looserOrEqual(wider: string, narrower: string): boolean {
  return wider === "" || wider === narrower;
}

/** A kept result whose findings include all that pass `key`: the smallest such one, or none. */
function widerResult(index: FindingIndex, key: FilterKey): Result | null {
  let best: Result | null = null;
  for (const result of index.results) {
    if (
      looserOrEqual(result.severity, key.severity) &&
      looserOrEqual(result.host, key.host) &&
      looserOrEqual(result.job, key.job) &&
      covers(result.words, key.words) &&
      (best === null || result.matches.length < best.matches.length)
    )
      best = result;
  }
  return best;
}

function sameResult(result: Result, key: FilterKey): boolean {
  return (
    result.severity === key.severity &&
    result.host === key.host &&
    result.job === key.job &&
    covers(key.words, result.words) &&
    covers(result.words, key.words)
  );
}

function passes(filter: string, value: unknown): boolean {
  return filter === "" || filter === value;
}

function passesExact(index: FindingIndex, key: FilterKey, i: number): boolean {
  return passes(key.severity, index.severity[i]) && passes(key.host, index.host[i]) && passes(key.job, index.job[i]);
}

/** Per word, the first place at or after an earlier finding where it stands, -1 before any search;
 * a word that stands nowhere further on gets the text's length, past every finding's end. Findings
 * come in text order, so one search serves every finding up to that place. Whole numbers in a typed
 * list: a value of another kind would send the compiled scan back to the interpreter. */
function nextPlaces(words: readonly string[]): Int32Array {
  return new Int32Array(words.length).fill(-1);
}

/** Whether every word stands in finding `i`'s text; a word standing nowhere further on gives -1:
 * no later finding can pass either. */
function wordsStand(index: FindingIndex, words: readonly string[], next: Int32Array, i: number): number {
  const start = index.starts[i]!;
  const end = index.starts[i + 1]!;
  for (let w = 0; w < words.length; w++) {
    if (next[w]! < start) {
      const at = index.text.indexOf(words[w]!, start);
      next[w] = at < 0 ? index.text.length : at;
    }
    if (next[w]! >= index.text.length) return -1;
    if (next[w]! >= end) return 0;
  }
  return 1;
}

/** The first of `from`'s positions, past `k`, whose finding's text ends after `place`. */
function firstEndingAfter(index: FindingIndex, from: Int32Array, k: number, place: number): number {
  let low = k + 1;
  let high = from.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if (index.starts[from[mid]! + 1]! <= place) low = mid + 1;
    else high = mid;
  }
  return low;
}

// One loop for every question, so the first search of each kind finds the compiled code ready for
// it. It jumps from one place of the first word to the next: only findings holding it are looked at
// further, which also keeps the first scan after a state comes, before the engine has compiled it,
// short.
function scan(index: FindingIndex, key: FilterKey, from: Int32Array): Int32Array {
  const { scratch } = index;
  const words = key.words;
  const exact = key.severity !== "" || key.host !== "" || key.job !== "";
  const next = nextPlaces(words);
  let count = 0;
  for (let k = 0; k < from.length; k++) {
    const i = from[k]!;
    const stand = words.length === 0 ? 1 : wordsStand(index, words, next, i);
    if (stand < 0) break;
    if (stand === 0) {
      // the first word's next place lies beyond this finding: so do those of the findings between
      if (next[0]! >= index.starts[i + 1]!) k = firstEndingAfter(index, from, k, next[0]!) - 1;
      continue;
    }
    if (!exact || passesExact(index, key, i)) scratch[count++] = i;
  }
  return scratch.slice(0, count);
}

/** Positions (in the index's order) of the findings that pass `key`, scanning as few as it can. */
export function matchesOf(index: FindingIndex, key: FilterKey): Int32Array {
  const at = index.results.findIndex((result) => sameResult(result, key));
  let result: Result;
  if (at >= 0) {
    result = index.results[at]!;
    index.results.splice(at, 1);
  } else {
    // a narrower question (a query typed on, a filter added) only looks at what passed a wider one
    const wider = widerResult(index, key);
    const from = wider === null ? index.all : wider.matches;
    result = { ...key, matches: scan(index, key, from) };
    if (index.results.length === kept) index.results.pop();
  }
  index.results.unshift(result);
  return result.matches;
}

/** How many of `matches` (ascending positions) lie before `end`. */
function before(matches: Int32Array, end: number): number {
  let low = 0;
  let high = matches.length;
  while (low < high) {
    const mid = (low + high) >>> 1;
    if (matches[mid]! < end) low = mid + 1;
    else high = mid;
  }
  return low;
}

/** The findings at `matches`, in their order. */
export function findingsAt(index: FindingIndex, matches: Int32Array): Finding[] {
  const shown = new Array<Finding>(matches.length);
  for (let k = 0; k < matches.length; k++) shown[k] = index.findings[matches[k]!]!;
  return shown;
}

/** The severity counts of the findings at `matches`: the order keeps each severity together. */
export function countsOf(index: FindingIndex, matches: Int32Array): SeverityCounts {
  const ends = [0, 1, 2, 3].map((rank) => before(matches, index.rankEnds[rank]!));
  return { critical: ends[0]!, high: ends[1]! - ends[0]!, medium: ends[2]! - ends[1]!, low: ends[3]! - ends[2]! };
}

// The key is collector, "|" and title as one text: with "|" inside a collector two pairs can share it.
function groupNumbers(index: FindingIndex): Int32Array {
  // one finding or more make one group or more
  if (index.groupTally.length > 0 || index.findings.length === 0) return index.groupOf;
  const numbers = new Map<string, number>();
  const groupOf = new Int32Array(index.findings.length);
  for (let i = 0; i < groupOf.length; i++) {
    const finding = index.findings[i]!;
    const key = `${textOf(finding.job)}|${textOf(finding.title)}`;
    let number = numbers.get(key);
    if (number === undefined) numbers.set(key, (number = numbers.size));
    groupOf[i] = number;
  }
  index.groupTally = new Int32Array(numbers.size);
  index.groupOf = groupOf;
  return groupOf;
}

/** The first `room` groups among `matches`, in the order of their first findings: the position of
 * that first finding and how many of `matches` the group holds. */
export function groupsOf(index: FindingIndex, matches: Int32Array, room: number): { at: number; count: number }[] {
  const groupOf = groupNumbers(index);
  const tally = index.groupTally;
  const firsts: number[] = [];
  for (let k = 0; k < matches.length; k++) {
    const i = matches[k]!;
    if (tally[groupOf[i]!]!++ === 0 && firsts.length < room) firsts.push(i);
  }
  const groups = firsts.map((at) => ({ at, count: tally[groupOf[at]!]! }));
  for (let k = 0; k < matches.length; k++) tally[groupOf[matches[k]!]!] = 0;
  return groups;
}
