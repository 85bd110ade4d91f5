// The daemon's lists as the views read them: each list once per state, every entry as a record.
// An entry that is no object (null, a number, a text, a list) reads as a record without members,
// so no view ever touches a raw entry. A state is never changed in place, so the records go with
// the list they were read from (keyed weakly) and the same list gives the very same records.
import type {
  AreaScore,
  CollectorJob,
  DaemonState,
  Finding,
  FixProposal,
  NextStep,
  Question,
  SecuritySummary,
} from "./types";
import { objectOf, recordsOf } from "./values";

const read = new WeakMap<readonly unknown[], readonly object[]>();
const none: readonly never[] = Object.freeze([]);

function records<T extends object>(list: unknown): readonly T[] {
  if (!Array.isArray(list)) return none;
  let entries = read.get(list);
  if (entries === undefined || entries.length !== list.length) {
    entries = recordsOf<T>(list);
    read.set(list, entries);
  }
  return entries as readonly T[];
}

/** The state read as an object: anything else has no members. */
function stateRecord(data: unknown): DaemonState {
  return objectOf<DaemonState>(data);
}

export function securityOf(data: unknown): Partial<SecuritySummary> {
  return objectOf<SecuritySummary>(stateRecord(data).security);
}

export const findingsOf = (data: unknown): readonly Finding[] => records<Finding>(stateRecord(data).findings);
export const questionsOf = (data: unknown): readonly Question[] => records<Question>(stateRecord(data).questions);
export const proposalsOf = (data: unknown): readonly FixProposal[] => records<FixProposal>(stateRecord(data).fix);
export const jobsOf = (data: unknown): readonly CollectorJob[] => records<CollectorJob>(stateRecord(data).jobs);
export const areasOf = (data: unknown): readonly AreaScore[] => records<AreaScore>(securityOf(data).areas);
export const nextStepsOf = (data: unknown): readonly NextStep[] => records<NextStep>(securityOf(data).next_steps);
