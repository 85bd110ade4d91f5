// Once per page the filters practise on a small list, a few rounds before the first search and
// the rest when the page is idle, so the engine compiles their loops before the user types rather
// than in the middle of a keystroke.
import { countsOf, filterKey, findingsAt, groupsOf, indexOf, matchesOf, type FilterKey } from "./finding-index";

// A word typed on and taken back, several words, a word found nowhere, the exact filters.
const practice: FilterKey[] = [
  ["", "", "", []],
  ["", "", "", ["o"]],
  ["", "", "", ["op"]],
  ["", "", "", ["ope"]],
  ["", "", "", ["open", "p"]],
  ["", "", "", ["open", "port"]],
  ["", "", "", ["p", "open"]],
  ["", "", "", ["zz"]],
  ["high", "", "", ["open"]],
  ["", "win", "", ["port"]],
  ["", "", "net", []],
  ["low", "wsl", "net", ["e"]],
].map(([severity, host, job, words]) =>
  filterKey(severity as string, host as string, job as string, words as string[]),
);

// enough for the engine to note what each step meets before the first search
const firstRounds = 3;
const idleRounds = 60;

function practise(rounds: number): void {
  const titles = ["Open port", "open share", "Weak port cipher", "Old driver"];
  const list = Array.from({ length: 48 }, (_, i) => ({
    title: titles[i % 4],
    detail: `detail ${i}`,
    severity: ["critical", "high", "medium", "low", "info"][i % 5],
    host: i % 3 === 0 ? "win" : "wsl",
    job: i % 4 === 0 ? "net" : "disk",
  }));
  const index = indexOf(list)!;
  for (let round = 0; round < rounds; round++) {
    index.results = [];
    for (const key of practice) {
      const matches = matchesOf(index, key);
      findingsAt(index, matches);
      countsOf(index, matches);
    }
    groupsOf(index, matchesOf(index, practice[1]!), 8);
  }
}

// compiled code lives as long as the page, and so does this
let practised = false;

const whenIdle: (work: () => void) => void =
  typeof requestIdleCallback === "function" ? (work) => requestIdleCallback(work) : (work) => setTimeout(work, 0);

/** Has the filters practise, the first time only. */
export function warmUpFilters(): void {
  if (practised) return;
  practised = true;
  practise(firstRounds);
  whenIdle(() => practise(idleRounds));
}
