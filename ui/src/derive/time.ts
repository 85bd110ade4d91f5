/** How long ago an event was, in its largest whole unit; 0 or absent is "never". */
export function ageText(ts: number | null | undefined, now: number = Date.now() / 1000): string {
  if (typeof ts !== "number" || ts === 0) return "never";
  const n = Math.max(0, Math.floor(now - ts));
  if (n < 60) return `${n}s ago`;
  if (n < 3600) return `${Math.floor(n / 60)}m ago`;
  if (n < 86400) return `${Math.floor(n / 3600)}h ago`;
  return `${Math.floor(n / 86400)}d ago`;
}

/** A duration; the unit is chosen on the raw seconds, the value rounded half up, with no carry. */
export function intervalText(seconds: number | null | undefined): string {
  if (typeof seconds !== "number" || seconds === 0) return "\u2014";
  if (seconds < 60) return `${Math.round(seconds)}s`;
  if (seconds < 3600) return `${Math.round(seconds / 60)} min`;
  if (seconds < 86400) return `${Math.round(seconds / 3600)} h`;
  return `${Math.round(seconds / 86400)} d`;
}
