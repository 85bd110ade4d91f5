import { createMemo, createSignal, Show, type JSX } from "solid-js";
import {
  groupQuestions,
  proposalsOf,
  questionsOf,
  textOf,
  type AnswerChoice,
  type FixDecision,
  type FixProposal,
  type QuestionGroup,
} from "../../derive";
import { failureText } from "../../bridge";
import { useStore } from "../../store";
import { Keyed } from "../../widgets/Keyed";
import { ProposalCard } from "./ProposalCard";
import { QuestionGroupCard } from "./QuestionGroupCard";
import { answeredText, decisionText } from "./review-text";

interface Confirmation {
  prompt: string;
  choice: AnswerChoice;
}

function Section(props: {
  title: string;
  lead: string;
  heading?: (el: HTMLHeadingElement) => void;
  children: JSX.Element;
}) {
  return (
    <section>
      {/* takes the focus when the card that held it is gone */}
      <h2 ref={props.heading} tabindex="-1" class="text-heading-20 outline-none">
        {props.title}
      </h2>
      <p class="mt-1 text-copy-13 text-gray-900">{props.lead}</p>
      <div class="mt-4">{props.children}</div>
    </section>
  );
}

export function ReviewView() {
  const { store, bridge, showToast, refresh } = useStore();
  const groups = createMemo(() => groupQuestions(questionsOf(store.data)));
  const proposals = () => proposalsOf(store.data);
  // One flag for the whole view: no answer or decision starts while another is under way.
  const [busy, setBusy] = createSignal(false);
  const [confirmation, setConfirmation] = createSignal<Confirmation | null>(null);
  let questionsHeading: HTMLHeadingElement | undefined;
  let proposalsHeading: HTMLHeadingElement | undefined;

  async function answer(group: QuestionGroup, choice: AnswerChoice) {
    if (busy()) return;
    const questions = [...group.ids];
    const pending = confirmation();
    if (questions.length > 1 && !(pending?.prompt === group.prompt && pending.choice === choice)) {
      setConfirmation({ prompt: group.prompt, choice });
      return;
    }
    setConfirmation(null);
    setBusy(true);
    try {
      // Strictly one after another; the first failure stops the run.
      for (const question of questions) await bridge.answer(question.id, choice);
    } catch (failure) {
      showToast(failureText(failure), "bad");
      setBusy(false);
      return;
    }
    showToast(answeredText(questions.length), "ok");
    await refresh();
    setBusy(false);
  }

  async function decide(proposal: FixProposal, decision: FixDecision) {
    if (busy()) return;
    setBusy(true);
    try {
      const reply = await bridge.decideFix(proposal.id, decision);
      showToast(decisionText(reply), "ok");
    } catch (failure) {
      showToast(failureText(failure), "bad");
      setBusy(false);
      return;
    }
    await refresh();
    setBusy(false);
  }

  const confirmingOn = (group: QuestionGroup) => {
    const pending = confirmation();
    return pending?.prompt === group.prompt ? pending.choice : null;
  };

  return (
    <div class="flex flex-col gap-8" data-view="review">
      <Section
        title="Questions"
        heading={(el) => (questionsHeading = el)}
        lead="Your answer tells VORNA-1 whether something is expected on this machine. It records intent; it changes nothing on the system."
      >
        <Show when={groups().length > 0} fallback={<div class="card empty">No questions are waiting.</div>}>
          <div class="flex flex-col gap-3">
            <Keyed each={groups()} by={(group) => group.prompt} focusFallback={() => questionsHeading}>
              {(group) => (
                <QuestionGroupCard
                  group={group()}
                  confirming={confirmingOn(group())}
                  busy={busy()}
                  onAnswer={(choice) => void answer(group(), choice)}
                  onCancel={() => setConfirmation(null)}
                />
              )}
            </Keyed>
          </div>
        </Show>
      </Section>
      <Section
        title="Fix proposals"
        heading={(el) => (proposalsHeading = el)}
        lead="Approving starts an investigation that drafts a patch for review. Applying a patch is never done from this app."
      >
        <Show when={proposals().length > 0} fallback={<div class="card empty">No fix proposals.</div>}>
          <div class="flex flex-col gap-3">
            <Keyed each={proposals()} by={(proposal) => textOf(proposal.id)} focusFallback={() => proposalsHeading}>
              {(proposal) => (
                <ProposalCard
                  proposal={proposal()}
                  busy={busy()}
                  onDecide={(decision) => void decide(proposal(), decision)}
                />
              )}
            </Keyed>
          </div>
        </Show>
      </Section>
    </div>
  );
}
