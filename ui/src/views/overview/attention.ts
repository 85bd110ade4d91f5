// The four attention cards as plain data: texts, classes and where each one leads.
import { collectorStatus, numberText, textOf, type CollectorJob, type FindingGroup } from "../../derive";
import type { NavigateOptions, ViewKey } from "../../store";
import type { OverviewValues } from "./values";

export interface AttentionItem {
  first: string;
  second: string;
}

export interface AttentionCardData {
  title: string;
  dot: string;
  number: string;
  numberClass: string;
  items: AttentionItem[];
  empty: string;
  action: string;
  target: { view: ViewKey; options?: NavigateOptions };
}

/** A finding group: its title, then "{job} · {host}" with the number of places when above one. */
export function findingItem(group: FindingGroup): AttentionItem {
  const places = group.count > 1 ? ` \u00b7 ${numberText(group.count)} places` : "";
  return { first: textOf(group.title), second: `${textOf(group.job)} \u00b7 ${textOf(group.host)}${places}` };
}

function decisionItems(values: OverviewValues): AttentionItem[] {
  const questions = values.questionGroups.slice(0, 3).map((group) => ({
    first: group.prompt,
    second: group.ids.length > 1 ? `Question \u00b7 asked ${group.ids.length} times` : "Question",
  }));
  const proposals = values.proposals.slice(0, 2).map((fix) => ({
    first: textOf(fix.title),
    second: `Fix proposal \u00b7 ${textOf(fix.status)}`,
  }));
  return [...questions, ...proposals];
}

function collectorItem(job: CollectorJob): AttentionItem {
  return { first: textOf(job.label), second: collectorStatus(job) === "error" ? "Error" : "Not reporting" };
}

export function attentionCards(values: OverviewValues): AttentionCardData[] {
  const { counts, collectorCounts } = values;
  return [
    {
      title: "Critical",
      dot: "dot-bad",
      number: numberText(counts.critical),
      numberClass: counts.critical > 0 ? "text-red-900" : "",
      items: values.criticalGroups.map(findingItem),
      empty: "None open",
      action: "Show critical",
      target: { view: "findings", options: { severity: "critical", query: "" } },
    },
    {
      title: "High",
      dot: "dot-warn",
      number: numberText(counts.high),
      numberClass: counts.high > 0 ? "text-amber-900" : "",
      items: values.highGroups.map(findingItem),
      empty: "None open",
      action: "Show high",
      target: { view: "findings", options: { severity: "high", query: "" } },
    },
    {
      title: "Needs your decision",
      dot: "dot-run",
      number: numberText(values.questionGroups.length + values.proposals.length),
      numberClass: "",
      items: decisionItems(values),
      empty: "Nothing is waiting on you",
      action: "Open review",
      target: { view: "review" },
    },
    {
      title: "Collectors reporting",
      dot: collectorCounts.stale + collectorCounts.error > 0 ? "dot-warn" : "dot-ok",
      number: `${numberText(collectorCounts.ok)}/${numberText(collectorCounts.total)}`,
      numberClass: "",
      items: values.lagging.map(collectorItem),
      empty: "All collectors are fresh",
      action: "Open collectors",
      target: { view: "collectors" },
    },
  ];
}
