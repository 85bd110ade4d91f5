import { createMemo, Index, Show } from "solid-js";
import { securityOf, textOf } from "../../derive";
import { useStore } from "../../store";
import { AreasCard } from "./AreasCard";
import { AttentionCard } from "./AttentionCard";
import { attentionCards } from "./attention";
import { CriticalBanner } from "./CriticalBanner";
import { NextSteps } from "./NextSteps";
import { ScoreCard } from "./ScoreCard";
import { dayChange, overviewValues, type OverviewValues } from "./values";

function OverviewBody(props: { values: OverviewValues; change: number | null }) {
  const { navigate } = useStore();
  const v = () => props.values;
  const showSeverity = (severity: string) => () => navigate("findings", { severity, query: "" });
  const cards = createMemo(() => attentionCards(v()));
  return (
    <div class="flex flex-col gap-8">
      <Show when={v().counts.critical > 0}>
        <CriticalBanner
          count={v().counts.critical}
          title={v().criticalGroups[0]?.title}
          onPress={showSeverity("critical")}
        />
      </Show>
      <div class="grid grid-cols-1 gap-4 lg:grid-cols-[minmax(0,1fr)_minmax(0,1.15fr)]">
        <ScoreCard values={v()} change={props.change} />
        <AreasCard areas={v().areas} />
      </div>
      <section>
        <h2 class="mb-3 text-heading-20">What needs attention</h2>
        <div class="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-4">
          <Index each={cards()}>
            {(card) => (
              <AttentionCard card={card()} onAction={() => navigate(card().target.view, card().target.options)} />
            )}
          </Index>
        </div>
      </section>
      <Show when={v().nextSteps.length > 0}>
        <NextSteps
          steps={v().nextSteps}
          onPick={(step) => navigate("findings", { query: textOf(step.title), severity: null })}
        />
      </Show>
    </div>
  );
}

/** The daemon's state on one page; every value is derived once per state. */
export function OverviewView() {
  const { store } = useStore();
  const values = createMemo(() => {
    const data = store.data;
    return data === null ? null : overviewValues(data);
  });
  // The clock is read with each reading of the state (also an unchanged one), so the 24-hour
  // change does not tick on its own between refreshes.
  const change = createMemo(() => {
    void store.reads;
    return dayChange(securityOf(store.data).history, Date.now() / 1000);
  });
  return (
    <Show when={values()} fallback={<div class="empty">{store.error || "Reading VORNA-1\u2026"}</div>}>
      {(v) => <OverviewBody values={v()} change={change()} />}
    </Show>
  );
}
