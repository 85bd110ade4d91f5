import { Show } from "solid-js";
import { textOf, type FixDecision, type FixProposal } from "../../derive";

export interface ProposalCardProps {
  proposal: FixProposal;
  busy: boolean;
  onDecide: (decision: FixDecision) => void;
}

export function ProposalCard(props: ProposalCardProps) {
  const problem = () => textOf(props.proposal.problem);
  const draftError = () => textOf(props.proposal.generation_error);
  return (
    <div class="card p-5" data-proposal={textOf(props.proposal.id)}>
      <div class="flex items-center gap-2">
        <span class="pill pill-info">{textOf(props.proposal.status)}</span>
        <span class="tag">{textOf(props.proposal.id)}</span>
      </div>
      <div class="selectable mt-2.5 text-label-14">{textOf(props.proposal.title)}</div>
      <Show when={problem() !== ""}>
        <div class="selectable mt-1 text-copy-13 text-gray-900">{problem()}</div>
      </Show>
      <Show when={draftError() !== ""}>
        <div class="mt-1 text-copy-13 text-red-900">{`Draft failed: ${draftError()}`}</div>
      </Show>
      <div class="mt-4 flex flex-wrap gap-2">
        <Show when={props.proposal.status === "proposed"}>
          <button type="button" class="btn btn-primary" disabled={props.busy} onClick={() => props.onDecide("approve")}>
            Approve investigation
          </button>
        </Show>
        <Show when={props.proposal.status === "draft_failed"}>
          <button type="button" class="btn btn-primary" disabled={props.busy} onClick={() => props.onDecide("retry")}>
            Retry draft
          </button>
        </Show>
        <button type="button" class="btn" disabled={props.busy} onClick={() => props.onDecide("reject")}>
          Reject
        </button>
      </div>
    </div>
  );
}
