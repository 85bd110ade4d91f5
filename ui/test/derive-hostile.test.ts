// The derivations take whatever JSON the daemon sends: a value of another type than the state's
// tables give never throws, and numbers read in their shortest decimal form.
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
  numberText,
  scoreTone,
  severityRank,
} from "../src/derive";

// every JSON type, and a list holding each of them
const values: unknown[] = [5, -1.5, 1e21, true, false, "x", "", null, undefined, [], {}, { title: 5, job: [] }];
const lists: unknown[] = [...values, values];
const loose = (f: (...args: never[]) => unknown) => f as (...args: unknown[]) => unknown;

describe("every derivation, given values of any JSON type", () => {
  const cases: [string, (value: unknown) => unknown][] = [
    ["severityRank", (v) => loose(severityRank)(v)],
    ["findingMatches", (v) => loose(findingMatches)(v, "x")],
    ["findingMatches query", (v) => loose(findingMatches)({ title: "x" }, v)],
    ["filterFindings", (v) => loose(filterFindings)(v, { query: "x", severity: "high" })],
    ["filterFindings unfiltered", (v) => loose(filterFindings)(v)],
    ["countSeverities", (v) => loose(countSeverities)(v)],
    ["groupFindings", (v) => loose(groupFindings)(v, 4)],
    ["groupMatchingFindings", (v) => loose(groupMatchingFindings)(v, { query: "x" }, 4)],
    ["groupQuestions", (v) => loose(groupQuestions)(v)],
    ["collectorStatus", (v) => loose(collectorStatus)(v)],
    ["countCollectors", (v) => loose(countCollectors)(v)],
    ["ageText", (v) => loose(ageText)(v, 100)],
    ["intervalText", (v) => loose(intervalText)(v)],
    ["scoreTone", (v) => loose(scoreTone)(v)],
    ["capitalize", (v) => loose(capitalize)(v)],
    ["numberText", (v) => loose(numberText)(v)],
  ];
  it.each(cases)("%s does not throw", (_name, call) => {
    for (const value of lists) expect(() => call(value), JSON.stringify(value)).not.toThrow();
  });

  it("reads list entries that are no objects as entries without members", () => {
    const findings = [null, 5, "x", { severity: "high", title: "t", job: "j" }];
    expect(loose(countSeverities)(findings)).toEqual({ critical: 0, high: 1, medium: 0, low: 0 });
    expect(loose(countCollectors)([null, 7, { running: true }])).toEqual({ total: 3, ok: 1, stale: 2, error: 0 });
    expect((loose(filterFindings)(findings) as unknown[]).length).toBe(4);
    expect((loose(groupQuestions)([null, { prompt: "p" }]) as { prompt: string }[]).map((g) => g.prompt)).toEqual([
      "A question from VORNA-1",
      "p",
    ]);
  });

  it("capitalizes the text of a scalar that is no string", () => {
    expect(loose(capitalize)(5)).toBe("5");
    expect(loose(capitalize)(true)).toBe("True");
    expect(loose(capitalize)(null)).toBe("");
  });
});

describe("numberText", () => {
  it.each([
    [0, "0"],
    [-0, "0"],
    [42, "42"],
    [-7.25, "-7.25"],
    [1e21, "1000000000000000000000"],
    [-1.5e22, "-15000000000000000000000"],
    [1.2345e25, "12345000000000000000000000"],
    [1e-7, "0.0000001"],
    [-2.5e-8, "-0.000000025"],
    [9007199254740993, "9007199254740992"],
    [Number.MAX_VALUE, "17976931348623157" + "0".repeat(292)],
  ])("%s reads %s", (value, text) => {
    expect(numberText(value)).toBe(text);
  });

  it.each([["7"], [null], [undefined], [true], [[1]], [Number.NaN], [Number.POSITIVE_INFINITY]])(
    "%j is no number and reads empty",
    (value) => {
      expect(numberText(value)).toBe("");
    },
  );
});
