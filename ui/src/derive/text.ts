import { textOf } from "./values";

/** The first character upper-cased, the rest unchanged; empty or absent stays empty, and a value
 * that is no text is read as its text. */
export function capitalize(value: string | null | undefined): string {
  const text = textOf(value);
  if (text === "") return "";
  const first = String.fromCodePoint(text.codePointAt(0) ?? 0);
  return first.toUpperCase() + text.slice(first.length);
}
