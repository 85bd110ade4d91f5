// Readers that take an absent member (or one of another JSON type) as the documented fallback.

/** A list member, or the empty list when it is absent or not a list. */
export function listOf<T>(value: readonly T[] | null | undefined): readonly T[] {
  return Array.isArray(value) ? value : [];
}

/** A text member, or the empty text when it is absent. */
export function textOf(value: unknown): string {
  if (value === null || value === undefined) return "";
  return typeof value === "string" ? value : String(value);
}

/** A reply read as an object: anything that is not a JSON object has no members. */
export function objectOf<T extends object>(value: unknown): Partial<T> {
  return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Partial<T>) : {};
}

/** The entries of a list member, each read as an object (one that is no object has no members). */
export function recordsOf<T extends object>(value: unknown): T[] {
  return Array.isArray(value) ? value.map((entry) => objectOf<T>(entry) as T) : [];
}

/** A number in its shortest decimal form, never in exponent notation; absent or not a number gives
 * the empty text. */
export function numberText(value: unknown): string {
  if (typeof value !== "number" || !Number.isFinite(value)) return "";
  const text = String(value);
  const exponent = /^(-?)(\d)(?:\.(\d+))?e([+-]\d+)$/.exec(text);
  if (!exponent) return text;
  const [, sign, lead, rest = "", power] = exponent;
  const digits = lead + rest;
  const point = 1 + Number(power); // where the decimal point goes among the digits
  if (point >= digits.length) return sign + digits + "0".repeat(point - digits.length);
  if (point <= 0) return `${sign}0.${"0".repeat(-point)}${digits}`;
  return `${sign}${digits.slice(0, point)}.${digits.slice(point)}`;
}
