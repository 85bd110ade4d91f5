import { describe, expect, it } from "vitest";
import { brandShared, brandText, brandValue } from "../src/bridge/brand";

describe("brandText", () => {
  it.each([
    ["VORNA", "VORNA-1"],
    ["Ask VORNA now", "Ask VORNA-1 now"],
    ["VORNA and VORNA.", "VORNA-1 and VORNA-1."],
    ["(VORNA)", "(VORNA-1)"],
    ["VORNA-1 is up", "VORNA-1 is up"],
    ["VORNA-10", "VORNA-10"],
    ["VORNA-2", "VORNA-1-2"],
    ["VORNAS", "VORNAS"],
    ["XVORNA", "XVORNA"],
    ["VORNA2", "VORNA2"],
    ["VORNA_x", "VORNA_x"],
    ["x_VORNA", "x_VORNA"],
    ["Vorna", "Vorna"],
    ["vorna", "vorna"],
    ["éVORNA", "éVORNA-1"],
    ["VORNAé", "VORNA-1é"],
    ["٣VORNA", "٣VORNA-1"],
    ["VORNA input hook", "VORNA input hook"],
    ["VORNA input hooks", "VORNA input hooks"],
    ["VORNA, input hook", "VORNA-1, input hook"],
    ["VORNA independent health monitor", "VORNA independent health monitor"],
    ["VORNA connectivity guard", "VORNA connectivity guard"],
    ["VORNA native sensor", "VORNA native sensor"],
    ["VORNA Vorna", "VORNA Vorna"],
    ["VORNA vorna", "VORNA-1 vorna"],
    ["VORNA input", "VORNA-1 input"],
    ["VORNAVORNA", "VORNAVORNA"],
    ["", ""],
  ])("%j becomes %j", (text, out) => {
    expect(brandText(text)).toBe(out);
  });

  it("writes other values as text", () => {
    expect(brandText(undefined)).toBe("");
    expect(brandText(null)).toBe("");
    expect(brandText(42)).toBe("42");
  });
});

describe("brandValue", () => {
  it("rewrites every string inside, never a key", () => {
    const value = { VORNA: ["VORNA", 1, true, null, { deep: "VORNA says" }], n: 3.5, b: false };
    expect(brandValue(value)).toEqual({
      VORNA: ["VORNA-1", 1, true, null, { deep: "VORNA-1 says" }],
      n: 3.5,
      b: false,
    });
  });

  it("returns new objects and keeps scalars", () => {
    const value = { a: { b: "x" } };
    const out = brandValue(value);
    expect(out).not.toBe(value);
    expect(out.a).not.toBe(value.a);
    expect(brandValue(7)).toBe(7);
    expect(brandValue(null)).toBe(null);
    expect(brandValue("VORNA")).toBe("VORNA-1");
  });

  it("keeps a member named __proto__ as a plain member", () => {
    const parsed = JSON.parse('{"__proto__": {"polluted": "VORNA"}}') as Record<string, unknown>;
    const out = brandValue(parsed) as Record<string, unknown>;
    expect(Object.getPrototypeOf(out)).toBe(Object.prototype);
    expect(Object.keys(out)).toEqual(["__proto__"]);
    expect((out as { polluted?: unknown }).polluted).toBeUndefined();
  });
});

describe("brandShared", () => {
  it("rewrites like brandValue and shares what did not change", () => {
    const value = { a: { b: ["x", 1] }, c: ["VORNA says", { d: "y" }], e: "VORNA" };
    const out = brandShared(value);
    expect(out).toEqual(brandValue(value));
    expect(Object.keys(out)).toEqual(["a", "c", "e"]);
    expect(out).not.toBe(value);
    expect(out.a).toBe(value.a);
    expect(out.c).not.toBe(value.c);
    expect(out.c[1]).toBe(value.c[1]);
    expect(value).toEqual({ a: { b: ["x", 1] }, c: ["VORNA says", { d: "y" }], e: "VORNA" });
    const plain = { a: [1, "b"] };
    expect(brandShared(plain)).toBe(plain);
  });

  it("keeps a member named __proto__ as a plain member in a copy", () => {
    const parsed = JSON.parse('{"__proto__": {"polluted": "VORNA"}, "x": "VORNA"}') as Record<string, unknown>;
    const out = brandShared(parsed);
    expect(Object.getPrototypeOf(out)).toBe(Object.prototype);
    expect(Object.keys(out)).toEqual(["__proto__", "x"]);
    expect((out as { polluted?: unknown }).polluted).toBeUndefined();
  });
});
