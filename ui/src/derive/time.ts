import { numberText } from "./values";

/** A number that can be counted with: a time or a duration outside JSON's finite numbers reads as absent. */
function finite(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** How long ago an event was, in its largest whole unit; 0 or absent is "never". */
export function ageText(ts: number | null | undefined, now: number = Date.now() / 1000): string {
  if (!finite(ts) || ts === 0) return "never";
  const n = Math.max(0, Math.floor(now - ts));
  if (n < 60) return `${numberText(n)}s ago`;
  if (n < 3600) return `${numberText(Math.floor(n / 60))}m ago`;
  if (n < 86400) return `${numberText(Math.floor(n / 3600))}h ago`;
  return `${numberText(Math.floor(n / 86400))}d ago`;
}

/** A duration; the unit is chosen on the raw seconds, the value rounded half up, with no carry. */
export function intervalText(seconds: number | null | undefined): string {
  if (!finite(seconds) || seconds === 0) return "\u2014";
  if (seconds < 60) return `${numberText(Math.round(seconds))}s`;
  if (seconds < 3600) return `${numberText(Math.round(seconds / 60))} min`;
  if (seconds < 86400) return `${numberText(Math.round(seconds / 3600))} h`;
  return `${numberText(Math.round(seconds / 86400))} d`;
}
