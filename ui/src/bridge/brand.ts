// The product word in daemon texts becomes "VORNA-1". Word characters are ASCII only here; the
// native rule for the tray's notices (src/brand/brand.cpp) counts every Unicode letter and digit,
// with the same component names kept. Change the two together.

const word = "VORNA";
const componentSuffixes = [
  " input hook",
  " independent health monitor",
  " connectivity guard",
  " native sensor",
  " Vorna",
];

function isWordChar(code: number): boolean {
  return (
    (code >= 0x30 && code <= 0x39) || (code >= 0x41 && code <= 0x5a) || (code >= 0x61 && code <= 0x7a) || code === 0x5f
  );
}

function standsAlone(text: string, at: number): boolean {
  const after = at + word.length;
  return (
    (at === 0 || !isWordChar(text.charCodeAt(at - 1))) && (after >= text.length || !isWordChar(text.charCodeAt(after)))
  );
}

function keepsItsName(text: string, after: number): boolean {
  return text.startsWith("-1", after) || componentSuffixes.some((suffix) => text.startsWith(suffix, after));
}

export function brandText(value: unknown): string {
  const text = value === null || value === undefined ? "" : String(value);
  let at = text.indexOf(word);
  if (at < 0) return text; // most texts: one scan, no copy
  let out = "";
  let from = 0;
  for (; at >= 0; at = text.indexOf(word, from)) {
    const after = at + word.length;
    out += text.slice(from, after);
    if (standsAlone(text, at) && !keepsItsName(text, after)) out += "-1";
    from = after;
  }
  return out + text.slice(from);
}

/** A copy of the value with every string inside it rewritten; keys are never rewritten. */
export function brandValue<T = unknown>(value: T): T {
  return walk(value) as T;
}

function walk(value: unknown): unknown {
  if (typeof value === "string") return brandText(value);
  if (Array.isArray(value)) return value.map(walk);
  if (value !== null && typeof value === "object") {
    const out: Record<string, unknown> = {};
    for (const key of Object.keys(value)) {
      const member = walk((value as Record<string, unknown>)[key]);
      // defineProperty, so a member named "__proto__" stays a plain member; plain assignment for
      // the others keeps the copies fast objects
      if (key === "__proto__") {
        Object.defineProperty(out, key, { value: member, enumerable: true, writable: true, configurable: true });
      } else {
        out[key] = member;
      }
    }
    return out;
  }
  return value;
}

/**
 * The value with every string inside it rewritten, sharing every list and object in which nothing
 * changed with the value given: for a value that nothing else holds or changes, such as one just
 * read from JSON, so that keeping both costs little more than one.
 */
export function brandShared<T = unknown>(value: T): T {
  return share(value) as T;
}

function share(value: unknown): unknown {
  if (typeof value === "string") return brandText(value);
  if (Array.isArray(value)) {
    let out: unknown[] | undefined;
    for (let i = 0; i < value.length; i++) {
      const member = share(value[i]);
      if (member !== value[i] && out === undefined) out = value.slice(0, i);
      if (out !== undefined) out.push(member);
    }
    return out ?? value;
  }
  if (value !== null && typeof value === "object") {
    const source = value as Record<string, unknown>;
    const keys = Object.keys(source);
    // filled only from the first member that changed: most objects hold nothing to rewrite
    let members: unknown[] | undefined;
    for (let i = 0; i < keys.length; i++) {
      const before = source[keys[i]!];
      const member = share(before);
      if (member !== before && members === undefined) members = keys.slice(0, i).map((key) => source[key]);
      if (members !== undefined) members.push(member);
    }
    if (members === undefined) return value;
    const filled = members;
    const out: Record<string, unknown> = {};
    keys.forEach((key, i) => {
      if (key === "__proto__") {
        Object.defineProperty(out, key, { value: filled[i], enumerable: true, writable: true, configurable: true });
      } else {
        out[key] = filled[i];
      }
    });
    return out;
  }
  return value;
}
