export * from "./types";
export { listOf, recordsOf, textOf, objectOf, numberText } from "./values";
export { severityOrder, severityRank, countSeverities } from "./severity";
export { findingMatches, filterFindings, groupFindings, groupMatchingFindings } from "./findings";
export { groupQuestions } from "./questions";
export { collectorStatus, countCollectors } from "./collectors";
export { ageText, intervalText } from "./time";
export { scoreTone } from "./score";
export { capitalize } from "./text";
