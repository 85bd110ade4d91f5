import { createMutable } from "solid-js/store";
import { describe, expect, it } from "vitest";
import {
  ageText,
  capitalize,
  collectorStatus,
  countCollectors,
  countSeverities,
  filterFindings,
  findingMatches,
  groupFindings,
  groupMatchingFindings,
  groupQuestions,
  intervalText,
  scoreTone,
  severityRank,
  type CollectorJob,
  type DaemonState,
  type Finding,
  type FindingFilters,
} from "../src/derive";

const finding = (over: Partial<Finding> = {}): Finding => ({ title: "t", job: "j", ...over });

describe("severityRank", () => {
  it.each([
    ["critical", 0],
    ["high", 1],
    ["medium", 2],
    ["low", 3],
    ["Critical", 9],
    ["info", 9],
    [undefined, 9],
    [null, 9],
  ])("%s ranks %i", (severity, rank) => {
    expect(severityRank(severity)).toBe(rank);
  });
});

describe("findingMatches", () => {
  const f = finding({
    title: "Weak Password policy",
    detail: "Accounts may use short passwords",
    where: "C:\\Windows",
    category: "Identity",
    job: "accounts",
    host: "win",
  });
  it.each([
    ["", true],
    ["   ", true],
    ["pass", true],
    ["PASSWORD  identity", true],
    ["identity password", true],
    ["accounts win", true],
    ["c:\\windows", true],
    ["password missing", false],
    ["wsl", false],
  ])("query %j matches: %s", (query, expected) => {
    expect(findingMatches(f, query)).toBe(expected);
  });

  it("ignores absent members and splits at Unicode white space", () => {
    expect(findingMatches(finding({ title: "Open port", job: "net" }), "open\u3000net")).toBe(true);
    expect(findingMatches(finding({ title: "Open port", job: "net" }), "undefined")).toBe(false);
  });

  it("lower-cases without locale and folds no accents", () => {
    expect(findingMatches(finding({ title: "ÉCOLE" }), "école")).toBe(true);
    expect(findingMatches(finding({ title: "école" }), "ecole")).toBe(false);
  });
});

describe("filterFindings", () => {
  const list: Finding[] = [
    finding({ title: "a", severity: "low", host: "win", job: "x" }),
    finding({ title: "b", severity: "Critical", host: "wsl", job: "y" }),
    finding({ title: "c", severity: "critical", host: "win", job: "y" }),
    finding({ title: "d", severity: "high", host: "wsl", job: "x" }),
    finding({ title: "e", job: "x" }),
    finding({ title: "f", severity: "critical", host: "wsl", job: "x" }),
  ];
  const titles = (found: Finding[]) => found.map((f) => f.title).join("");

  it.each([
    [{}, "cfdabe"],
    [{ severity: "critical" }, "cf"],
    [{ severity: "Critical" }, "b"],
    [{ host: "wsl" }, "fdb"],
    [{ job: "y" }, "cb"],
    [{ severity: "critical", host: "wsl", job: "x" }, "f"],
    [{ query: "  " }, "cfdabe"],
    [{ query: " d " }, "d"],
    [{ severity: null, host: "", job: undefined, query: null }, "cfdabe"],
  ])("%j gives %s", (filters, expected) => {
    expect(titles(filterFindings(list, filters))).toBe(expected);
  });

  it("searches each new list afresh, also one read through a reactive store", () => {
    const store = createMutable({ findings: [finding({ title: "Open port" })] });
    expect(titles(filterFindings(store.findings, { query: "port" }))).toBe("Open port");
    store.findings = [finding({ title: "Weak cipher" }), finding({ title: "Open port", severity: "high" })];
    expect(titles(filterFindings(store.findings, { query: "port" }))).toBe("Open port");
    expect(filterFindings(store.findings, { query: "cipher" })).toHaveLength(1);
    expect(filterFindings(store.findings, { query: "cipher", severity: "high" })).toHaveLength(0);
  });

  it("returns a new list and leaves its argument alone", () => {
    const copy = [...list];
    const out = filterFindings(list);
    expect(out).not.toBe(list);
    expect(list).toEqual(copy);
  });

  it("treats an absent list as empty", () => {
    expect(filterFindings(undefined)).toEqual([]);
  });

  it("never finds a word across two findings", () => {
    const pair = [finding({ title: "ab", job: "x", host: "y" }), finding({ title: "cd", job: "x" })];
    expect(titles(filterFindings(pair, { query: "yc" }))).toBe("");
    expect(titles(filterFindings(pair, { query: "y" }))).toBe("ab");
    expect(titles(filterFindings(pair, { query: "c" }))).toBe("cd");
  });

  it.each([
    // the first word stands far before the next finding that holds the others
    ["ab x", "19"],
    ["x ab", "19"],
    ["ab", "1349"],
    ["y", "26"],
    ["ab y", ""],
    ["zz", ""],
  ])("finds %j over findings far apart: %s", (query, expected) => {
    const spread = ["ab x", "y", "ab", "ab", "qq", "y", "qq", "qq", "x ab"].map((title, i) =>
      finding({ title, detail: String(i + 1), job: "j", host: "h" }),
    );
    // typed on from its first word, and afresh
    for (const words of [query.split(" ")[0]!, query]) filterFindings(spread, { query: words });
    const shown = filterFindings(spread, { query })
      .map((f) => f.detail)
      .join("");
    expect(shown).toBe(expected);
  });

  it("gives over one list, question after question, what a fresh search gives", () => {
    const words = ["port", "open", "ΑΣ", "ας", "ασα", "wsl", "x"];
    const many = Array.from({ length: 60 }, (_, i) =>
      finding({
        title: `${words[i % 7]} ${words[(i * 3) % 7]}`,
        severity: ["critical", "high", "low", "other"][i % 4],
        host: i % 3 === 0 ? "win" : "wsl",
        job: i % 5 === 0 ? "x" : "y",
      }),
    );
    const fresh = (filters: FindingFilters) =>
      [...many]
        .filter(
          (f) =>
            (!filters.severity || f.severity === filters.severity) &&
            (!filters.host || f.host === filters.host) &&
            (!filters.job || f.job === filters.job) &&
            findingMatches(f, (filters.query ?? "").trim()),
        )
        .sort((a, b) => severityRank(a.severity) - severityRank(b.severity));
    // typed on and taken back, filters added and dropped, a word moved, Greek final sigma
    const questions: FindingFilters[] = [
      ..."open port".split("").map((_, i) => ({ query: "open port".slice(0, i + 1) })),
      { query: "open port", severity: "high" },
      { query: "open por", severity: "high", host: "wsl" },
      { query: "open por", host: "wsl" },
      { query: "port open", host: "wsl" },
      { query: "open" },
      { query: "ope" },
      { query: "" },
      { query: "ΑΣ" },
      { query: "ΑΣΑ" },
      { query: "ας" },
      { query: "x", job: "x" },
      { query: "x" },
      { query: "  x  wsl " },
      { query: "x wsl", severity: "other" },
      {},
    ];
    for (const filters of questions) {
      const shown = filterFindings(many, filters);
      // the counts a filtered list comes with are those of its findings
      expect([filters, shown, countSeverities(shown)]).toEqual([
        filters,
        fresh(filters),
        countSeverities(fresh(filters)),
      ]);
    }
  });
});

describe("countSeverities", () => {
  it("counts the four severities only", () => {
    const counts = countSeverities([
      finding({ severity: "critical" }),
      finding({ severity: "critical" }),
      finding({ severity: "Critical" }),
      finding({ severity: "high" }),
      finding({ severity: "low" }),
      finding({}),
    ]);
    expect(counts).toEqual({ critical: 2, high: 1, medium: 0, low: 1 });
  });

  it("counts a filtered list that was changed afterwards by its findings", () => {
    const shown = filterFindings([finding({ severity: "high" }), finding({ severity: "low" })]);
    shown.push(finding({ severity: "critical" }));
    expect(countSeverities(shown)).toEqual({ critical: 1, high: 1, medium: 0, low: 1 });
  });
});

describe("groupFindings", () => {
  it("groups by collector and title and counts past the limit", () => {
    const list = [
      finding({ job: "a", title: "one", severity: "high" }),
      finding({ job: "b", title: "one" }),
      finding({ job: "a", title: "two" }),
      finding({ job: "a", title: "one", severity: "low" }),
    ];
    const groups = groupFindings(list, 1);
    expect(groups).toEqual([{ job: "a", title: "one", severity: "high", count: 2 }]);
    expect(groupFindings(list, 10).map((g) => `${g.job}/${g.title}/${g.count}`)).toEqual([
      "a/one/2",
      "b/one/1",
      "a/two/1",
    ]);
  });

  it("keeps the first keys when the limit cuts", () => {
    const list = ["1", "2", "3", "4", "5", "6"].map((title) => finding({ title }));
    expect(groupFindings(list, 4).map((g) => g.title)).toEqual(["1", "2", "3", "4"]);
  });

  it("keys by collector, a bar and title as one text", () => {
    const list = [finding({ job: "a|b", title: "c" }), finding({ job: "a", title: "b|c" }), finding({ job: "a" })];
    expect(groupFindings(list, 4).map((g) => `${g.job}/${g.title}/${g.count}`)).toEqual(["a|b/c/2", "a/t/1"]);
  });

  it("copies the first finding", () => {
    const first = finding({ title: "x" });
    const [group] = groupFindings([first, finding({ title: "x" })], 4);
    expect(group).not.toBe(first);
    expect(first).not.toHaveProperty("count");
  });
});

describe("groupMatchingFindings", () => {
  it("gives the groups of the filtered list, whatever the limit", () => {
    const list = [
      finding({ job: "a|b", title: "c", severity: "low" }),
      finding({ job: "a", title: "b|c", severity: "high" }),
      finding({ job: "a", title: "one", host: "h" }),
      finding({ job: "b", title: "one", severity: "critical" }),
      finding({ job: "a", title: "one", severity: "critical" }),
      7 as unknown as Finding,
      finding({ job: "a", title: "two" }),
    ];
    const questions: FindingFilters[] = [{}, { query: "one" }, { query: "a" }, { host: "h" }, { query: "zz" }];
    for (const filters of questions)
      for (const limit of [0, 1, 2.5, 4, Infinity, NaN, -1])
        expect([filters, limit, groupMatchingFindings(list, filters, limit)]).toEqual([
          filters,
          limit,
          groupFindings(filterFindings(list, filters), limit),
        ]);
  });
});

describe("groupQuestions", () => {
  it("groups by prompt, empty and absent prompts together, first severity kept", () => {
    const groups = groupQuestions([
      { id: "1", prompt: "Keep?", severity: "low" },
      { id: "2", prompt: "" },
      { id: "3", prompt: "Keep?", severity: "critical" },
      { id: "4" },
      { id: "5", prompt: null },
    ]);
    expect(groups.map((g) => [g.prompt, g.ids.map((q) => q.id).join(""), g.severity])).toEqual([
      ["Keep?", "13", "low"],
      ["A question from VORNA-1", "245", undefined],
    ]);
  });
});

describe("collectorStatus and countCollectors", () => {
  const job = (over: Partial<CollectorJob>): CollectorJob => ({ name: "n", label: "L", ...over });
  it.each([
    [{ running: true, ts: 0 }, "running"],
    [{ running: true, error: "boom" }, "running"],
    [{ ts: 0, error: "boom" }, "error"],
    [{ ts: 5, error: "" }, "ok"],
    [{ ts: 5, stale: true }, "stale"],
    [{ stale: true }, "never"],
    [{}, "never"],
  ])("%j is %s", (over, status) => {
    expect(collectorStatus(job(over))).toBe(status);
  });

  it("adds the three parts up to the total", () => {
    const counts = countCollectors([
      job({ running: true }),
      job({ ts: 1 }),
      job({ ts: 1, stale: true }),
      job({}),
      job({ error: "x" }),
    ]);
    expect(counts).toEqual({ total: 5, ok: 2, stale: 2, error: 1 });
  });
});

describe("ageText", () => {
  const now = 1_000_000;
  it.each([
    [0, "never"],
    [undefined, "never"],
    [null, "never"],
    [now, "0s ago"],
    [now + 30, "0s ago"],
    [now - 59, "59s ago"],
    [now - 59.9, "59s ago"],
    [now - 60, "1m ago"],
    [now - 3599, "59m ago"],
    [now - 3600, "1h ago"],
    [now - 86399, "23h ago"],
    [now - 86400, "1d ago"],
    [now - 86400 * 9, "9d ago"],
    // absurd times read in the shortest decimal form, never in exponent notation
    [-1e300, `11574074074074075${"0".repeat(279)}d ago`],
    [-1e22, "115740740740740740d ago"],
    // outside JSON's finite numbers a time reads as absent
    [Number.NEGATIVE_INFINITY, "never"],
    [Number.NaN, "never"],
  ])("%s gives %s", (ts, text) => {
    expect(ageText(ts, now)).toBe(text);
  });

  it("reads the clock by default", () => {
    expect(ageText(Date.now() / 1000 - 120)).toBe("2m ago");
  });
});

describe("intervalText", () => {
  it.each([
    [0, "\u2014"],
    [undefined, "\u2014"],
    [null, "\u2014"],
    [30, "30s"],
    [59.5, "60s"],
    [59.6, "60s"],
    [90, "2 min"],
    [900, "15 min"],
    [3599, "60 min"],
    [5400, "2 h"],
    [86399, "24 h"],
    [86400, "1 d"],
    [1e30, "11574074074074075000000000 d"],
    [-1e30, `-1${"0".repeat(30)}s`],
    [Number.POSITIVE_INFINITY, "\u2014"],
  ])("%s gives %s", (seconds, text) => {
    expect(intervalText(seconds)).toBe(text);
  });
});

describe("scoreTone", () => {
  it.each([
    [null, "gray"],
    [undefined, "gray"],
    [100, "green"],
    [75, "green"],
    [74.9, "amber"],
    [50, "amber"],
    [49.9, "red"],
    [0, "red"],
    [-5, "red"],
  ])("%s is %s", (score, tone) => {
    expect(scoreTone(score)).toBe(tone);
  });
});

describe("capitalize", () => {
  it.each([
    ["critical", "Critical"],
    ["draft_failed", "Draft_failed"],
    ["", ""],
    [undefined, ""],
    [null, ""],
    ["élan", "Élan"],
    ["\u{1d41a}x", "\u{1d41a}x"],
  ])("%j gives %j", (text, out) => {
    expect(capitalize(text)).toBe(out);
  });
});

describe("an empty state", () => {
  it("gives empty lists, zero counts and no score", () => {
    const state: DaemonState = {};
    expect(filterFindings(state.findings)).toEqual([]);
    expect(countSeverities(state.findings)).toEqual({ critical: 0, high: 0, medium: 0, low: 0 });
    expect(groupFindings(state.findings, 4)).toEqual([]);
    expect(groupQuestions(state.questions)).toEqual([]);
    expect(countCollectors(state.jobs)).toEqual({ total: 0, ok: 0, stale: 0, error: 0 });
    expect(scoreTone(state.security?.score)).toBe("gray");
  });
});
