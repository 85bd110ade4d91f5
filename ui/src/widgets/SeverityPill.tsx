import { capitalize } from "../derive";

const styledKinds = new Set(["critical", "high", "medium", "low", "ok"]);

export function pillKind(severity: string | null | undefined): string {
  return typeof severity === "string" && styledKinds.has(severity) ? severity : "low";
}

export function SeverityPill(props: { severity?: string | null }) {
  return <span class={`pill pill-${pillKind(props.severity)}`}>{capitalize(props.severity)}</span>;
}
