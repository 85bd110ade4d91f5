// The daemon's state and the command replies as the page reads them. Every member may be absent
// (JSON null counts as absent) unless marked "always sent".

export type Severity = "critical" | "high" | "medium" | "low";
export type HostKind = "win" | "wsl";
export type FixDecision = "approve" | "retry" | "reject";
export type AnswerChoice = "yes" | "no";
export type CollectorStatus = "running" | "error" | "stale" | "ok" | "never";
export type ScoreTone = "green" | "amber" | "red" | "gray";

/** Time in Unix seconds, then the score at that time. */
export type ScorePoint = [number, number];

export interface AreaScore {
  name: string; // always sent, unique
  score?: number | null;
}

export interface NextStep {
  severity?: string | null;
  title?: string | null;
  area?: string | null;
}

export interface SecuritySummary {
  score?: number | null;
  grade?: string | null;
  state?: string | null;
  coverage?: number | null;
  history?: ScorePoint[] | null;
  areas?: AreaScore[] | null;
  next_steps?: NextStep[] | null;
}

export interface Finding {
  severity?: string | null;
  title: string; // always sent
  detail?: string | null;
  where?: string | null;
  category?: string | null;
  job: string; // always sent
  host?: string | null;
  forensics?: string[] | null;
}

export interface Question {
  id: string; // always sent
  prompt?: string | null;
  severity?: string | null;
  yes?: string | null;
  no?: string | null;
}

export interface FixProposal {
  id: string; // always sent, unique
  title?: string | null;
  status: string; // always sent
  problem?: string | null;
  generation_error?: string | null;
}

export interface CollectorJob {
  name: string; // always sent, unique
  label: string; // always sent
  running?: boolean | null;
  error?: string | null;
  ts?: number | null;
  stale?: boolean | null;
  interval?: number | null;
}

export interface DaemonState {
  security?: SecuritySummary | null;
  findings?: Finding[] | null;
  questions?: Question[] | null;
  fix?: FixProposal[] | null;
  jobs?: CollectorJob[] | null;
}

export interface AskReply {
  answer?: string | null;
  message?: string | null;
  source?: string | null;
}

export interface ScoreCoachReply {
  answer?: string | null;
}

export interface FixDecisionReply {
  message?: string | null;
}

export interface SeverityCounts {
  critical: number;
  high: number;
  medium: number;
  low: number;
}

export type FindingGroup = Finding & { count: number };

export interface QuestionGroup {
  prompt: string;
  ids: Question[];
  severity?: string | null;
}

export interface CollectorCounts {
  total: number;
  ok: number;
  stale: number;
  error: number;
}

export interface FindingFilters {
  query?: string | null;
  severity?: string | null;
  host?: string | null;
  job?: string | null;
}
