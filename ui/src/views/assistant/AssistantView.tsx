import { createSignal, For, Show } from "solid-js";
import { failureText } from "../../bridge";
import { useStore } from "../../store";
import { questionLimit, readAskReply, readScorePlan, suggestions, type Shown } from "./assistant-replies";

export function AssistantView() {
  const { bridge, showToast } = useStore();
  const [question, setQuestion] = createSignal("");
  const [shown, setShown] = createSignal<Shown>({ answer: "", source: "" });
  const [busy, setBusy] = createSignal(false);

  async function fetchShown(request: () => Promise<unknown>, read: (reply: unknown) => Shown) {
    setBusy(true);
    setShown({ answer: "", source: "" });
    try {
      setShown(read(await request()));
    } catch (failure) {
      showToast(failureText(failure), "bad");
    } finally {
      setBusy(false);
    }
  }

  function ask(text: string) {
    if (busy() || text.trim() === "") return;
    // Sent untrimmed: the command trims and shortens it itself.
    void fetchShown(() => bridge.ask(text), readAskReply);
  }

  function askSuggestion(text: string) {
    if (busy()) return;
    setQuestion(text);
    ask(text);
  }

  function fetchScorePlan() {
    if (busy()) return;
    void fetchShown(() => bridge.scoreCoach(), readScorePlan);
  }

  return (
    <div class="mx-auto flex max-w-[760px] flex-col gap-4" data-view="assistant">
      <div>
        <h2 class="text-heading-24">Ask VORNA-1</h2>
        <p class="mt-1 text-copy-14 text-gray-900">
          Answers come from VORNA-1's own data and a local model. It reads; it never acts on what it says.
        </p>
      </div>
      <form
        class="card flex items-center gap-2 p-2"
        onSubmit={(event) => {
          event.preventDefault();
          ask(question());
        }}
      >
        <input
          class="input input-bare h-10 min-w-0 flex-1 text-copy-14"
          maxLength={questionLimit}
          placeholder="Ask anything about this machine"
          aria-label="Question"
          value={question()}
          onInput={(event) => setQuestion(event.currentTarget.value)}
        />
        <button type="submit" class="btn btn-primary h-10 px-4" disabled={busy() || question().trim() === ""}>
          Ask
        </button>
      </form>
      <div class="flex flex-wrap gap-2">
        <For each={suggestions}>
          {(text) => (
            <button type="button" class="btn btn-sm" disabled={busy()} onClick={() => askSuggestion(text)}>
              {text}
            </button>
          )}
        </For>
        <button type="button" class="btn btn-sm" disabled={busy()} onClick={fetchScorePlan}>
          How do I raise my score?
        </button>
      </div>
      <Show
        when={!busy()}
        fallback={
          <div class="card flex items-center gap-2 p-5 text-copy-14 text-gray-900">
            <span class="dot dot-run" />
            Thinking…
          </div>
        }
      >
        <Show when={shown().answer !== ""}>
          <div class="card selectable anim-rise p-5" data-answer>
            <div class="whitespace-pre-wrap break-words text-copy-14">{shown().answer}</div>
            <Show when={shown().source !== ""}>
              <div class="mt-3 text-label-12 text-gray-700">{shown().source}</div>
            </Show>
          </div>
        </Show>
      </Show>
    </div>
  );
}
