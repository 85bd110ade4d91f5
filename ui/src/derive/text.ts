/** The first character upper-cased, the rest unchanged; empty or absent stays empty. */
export function capitalize(text: string | null | undefined): string {
  if (text === null || text === undefined || text === "") return "";
  const first = String.fromCodePoint(text.codePointAt(0) ?? 0);
  return first.toUpperCase() + text.slice(first.length);
}
