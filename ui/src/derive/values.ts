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

/** A number in its shortest decimal form; absent or not a number gives the empty text. */
export function numberText(value: unknown): string {
  return typeof value === "number" && Number.isFinite(value) ? String(value) : "";
}
