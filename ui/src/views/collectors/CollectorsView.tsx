import { createMemo, createSignal } from "solid-js";
import Play from "lucide-solid/icons/play";
import { collectorStatus, countCollectors, jobsOf, textOf, type CollectorJob } from "../../derive";
import { failureText } from "../../bridge";
import { useStore } from "../../store";
import { viewHeading } from "../../widgets/focus-return";
import { Keyed } from "../../widgets/Keyed";
import { orderCollectors, statusLine, statusLooks } from "./collector-rows";

function CountCard(props: { label: string; value: number; tone: string }) {
  return (
    <div class="card px-5 py-4">
      <div class="text-label-13 text-gray-900">{props.label}</div>
      <div class={`text-display mt-1 !text-[32px] !leading-[36px] ${props.tone}`}>{props.value}</div>
    </div>
  );
}

function CollectorRow(props: { job: CollectorJob; now: number; pending: boolean; onRun: () => void }) {
  const look = () => statusLooks[collectorStatus(props.job)];
  const line = () => statusLine(props.job, props.now);
  return (
    <div class="row" data-collector={textOf(props.job.name)}>
      <span class={`dot ${look().dot}`} title={look().label} />
      <div class="min-w-0 flex-1">
        <div class="truncate text-label-13">{textOf(props.job.label)}</div>
        <div class={`truncate text-copy-13 ${line().failing ? "text-red-900" : "text-gray-900"}`}>{line().text}</div>
      </div>
      <span class="tag hidden md:inline-flex">{textOf(props.job.name)}</span>
      <button
        type="button"
        class="btn btn-sm"
        disabled={props.pending || props.job.running === true}
        onClick={() => props.onRun()}
      >
        <Play size={12} />
        {props.job.running === true ? "Running" : "Run"}
      </button>
    </div>
  );
}

export function CollectorsView() {
  const { store, bridge, showToast } = useStore();
  const jobs = () => jobsOf(store.data);
  const counts = createMemo(() => countCollectors(jobs()));
  const ordered = createMemo(() => orderCollectors(jobs()));
  // Ages are computed when the rows are drawn and whenever the state is read again, also when it
  // came back unchanged; they do not count up on their own in between.
  const now = createMemo(() => {
    void store.reads;
    return Date.now() / 1000;
  });
  // Runs in flight from this view, by collector name; a refresh keeps them.
  const [pending, setPending] = createSignal<ReadonlySet<string>>(new Set());

  const mark = (name: string, on: boolean) =>
    setPending((marks) => {
      const next = new Set(marks);
      if (on) next.add(name);
      else next.delete(name);
      return next;
    });

  async function run(job: CollectorJob) {
    const name = textOf(job.name);
    const label = textOf(job.label);
    if (pending().has(name)) return;
    mark(name, true);
    try {
      await bridge.runCollector(name);
      showToast(`${label} queued`, "ok");
    } catch (failure) {
      showToast(failureText(failure), "bad");
    } finally {
      mark(name, false);
    }
  }

  return (
    <div class="flex flex-col gap-4" data-view="collectors">
      <div class="grid grid-cols-3 gap-4">
        <CountCard label="Fresh" value={counts().ok} tone="text-green-900" />
        <CountCard label="Late or never ran" value={counts().stale} tone={counts().stale > 0 ? "text-amber-900" : ""} />
        <CountCard label="Errors" value={counts().error} tone={counts().error > 0 ? "text-red-900" : ""} />
      </div>
      <div class="card divide overflow-hidden">
        {/* a row per collector name: a refresh changes its texts, not its Run button */}
        <Keyed each={ordered()} by={(job) => textOf(job.name)} focusFallback={viewHeading}>
          {(job) => (
            <CollectorRow
              job={job()}
              now={now()}
              pending={pending().has(textOf(job().name))}
              onRun={() => void run(job())}
            />
          )}
        </Keyed>
      </div>
    </div>
  );
}
