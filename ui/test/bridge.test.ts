import { afterEach, describe, expect, it, vi } from "vitest";
import type { BridgeEvent, FrameworkBridge } from "../src/bridge";

type Handler = (e: BridgeEvent) => void;

function fakeBridge() {
  const handlers = new Map<number, { event: string; handler: Handler }>();
  let nextId = 1;
  const bridge = {
    invoke: vi.fn<(command: string, args: object, options?: object) => Promise<unknown>>(),
    listen: vi.fn(async (event: string, handler: Handler) => {
      const id = nextId++;
      handlers.set(id, { event, handler });
      return id;
    }),
    unlisten: vi.fn(async (_event: string, id: number) => {
      handlers.delete(id);
    }),
    emit(event: string, payload: unknown) {
      for (const entry of handlers.values()) if (entry.event === event) entry.handler({ event, payload });
    },
  };
  return bridge;
}

async function loadBridge(bridge?: FrameworkBridge) {
  vi.resetModules();
  if (bridge) window.__VORNA_BRIDGE__ = bridge;
  else delete window.__VORNA_BRIDGE__;
  return import("../src/bridge");
}

afterEach(() => {
  delete window.__VORNA_BRIDGE__;
});

describe("outside the app", () => {
  it("fails every command with the one sentence and subscribes to nothing", async () => {
    const mod = await loadBridge();
    expect(mod.insideApp).toBe(false);
    await expect(mod.CommandBridge.state()).rejects.toThrow("This interface runs inside the VORNA-1 app.");
    await expect(mod.invokeCommand("ask_vorna", { question: "x" })).rejects.toThrow(mod.outsideAppText);
    const unsubscribe = await mod.subscribeDaemonEvents(
      () => {},
      () => {},
    );
    expect(() => unsubscribe()).not.toThrow();
  });
});

describe("inside the app", () => {
  it("sends each command with its arguments and rewrites the answer", async () => {
    const bridge = fakeBridge();
    bridge.invoke.mockResolvedValue({ message: "VORNA queued it" });
    const mod = await loadBridge(bridge);
    expect(mod.insideApp).toBe(true);

    const calls: [() => Promise<unknown>, string, object][] = [
      [() => mod.CommandBridge.state(), "daemon_state", {}],
      [() => mod.CommandBridge.runCollector("net_scan"), "run_collector", { job: "net_scan" }],
      [() => mod.CommandBridge.answer("q-1", "yes"), "answer_question", { id: "q-1", choice: "yes" }],
      [() => mod.CommandBridge.ask("VORNA?"), "ask_vorna", { question: "VORNA?" }],
      [() => mod.CommandBridge.scoreCoach(), "score_coach", {}],
      [
        () => mod.CommandBridge.decideFix("fx-0000abcd", "approve"),
        "decide_fix",
        { id: "fx-0000abcd", decision: "approve" },
      ],
      [
        () => mod.CommandBridge.decideFix("fx-0000abcd", "reject", "no"),
        "decide_fix",
        { id: "fx-0000abcd", decision: "reject", reason: "no" },
      ],
    ];
    for (const [call, command, args] of calls) {
      bridge.invoke.mockClear();
      await expect(call()).resolves.toEqual({ message: "VORNA-1 queued it" });
      expect(bridge.invoke).toHaveBeenCalledTimes(1);
      expect(bridge.invoke.mock.calls[0]?.[0]).toBe(command);
      expect(bridge.invoke.mock.calls[0]?.[1]).toStrictEqual(args);
    }
  });

  it("passes a command's failure through unchanged", async () => {
    const bridge = fakeBridge();
    bridge.invoke.mockRejectedValue("VORNA did not answer in time");
    const mod = await loadBridge(bridge);
    await expect(mod.CommandBridge.state()).rejects.toBe("VORNA did not answer in time");
  });

  it("subscribes to pulse, then daemon-down, and ends both", async () => {
    const bridge = fakeBridge();
    const mod = await loadBridge(bridge);
    const pulses: unknown[] = [];
    let downs = 0;
    const unsubscribe = await mod.subscribeDaemonEvents(
      (payload) => pulses.push(payload),
      () => (downs += 1),
    );
    expect(bridge.listen.mock.calls.map((c) => c[0])).toEqual(["pulse", "daemon-down"]);
    bridge.emit("pulse", { error: "VORNA" });
    bridge.emit("daemon-down", null);
    expect(pulses).toEqual([{ error: "VORNA-1" }]);
    expect(downs).toBe(1);
    unsubscribe();
    await Promise.resolve();
    expect(bridge.unlisten.mock.calls.map((c) => c[0]).sort()).toEqual(["daemon-down", "pulse"]);
    bridge.emit("pulse", {});
    expect(pulses).toHaveLength(1);
  });
});

describe("createStateReader", () => {
  it("asks for the answer's text, rewrites each new state and gives the same value again for the same text", async () => {
    const bridge = fakeBridge();
    const mod = await loadBridge(bridge);
    const texts = [
      '{"a":"VORNA","n":[1,2]}',
      '{"a":"VORNA","n":[1,2]}',
      '{"a":"VORNA","n":[1,3]}',
      '{"n":[1,3],"a":"VORNA"}',
      "not json",
    ];
    for (const text of texts) bridge.invoke.mockResolvedValueOnce(text);
    const read = mod.createStateReader();
    const first = await read();
    expect(first).toEqual({ a: "VORNA-1", n: [1, 2] });
    expect(await read()).toBe(first);
    const changed = await read();
    expect(changed).not.toBe(first);
    expect(changed).toEqual({ a: "VORNA-1", n: [1, 3] });
    // the same members in another order is another value for the page
    expect(Object.keys((await read()) as object)).toEqual(["n", "a"]);
    // as the bridge reads any answer: a text that is no JSON is the text itself
    expect(await read()).toBe("not json");
    expect(bridge.invoke.mock.calls).toEqual(texts.map(() => ["daemon_state", {}, { text: true }]));
  });

  it("passes a failure through and reads afresh after it", async () => {
    const bridge = fakeBridge();
    const mod = await loadBridge(bridge);
    bridge.invoke
      .mockResolvedValueOnce('{"ok":false}')
      .mockRejectedValueOnce("VORNA-1 did not answer in time")
      .mockResolvedValueOnce('{"ok":true}');
    const read = mod.createStateReader();
    expect(await read()).toEqual({ ok: false });
    await expect(read()).rejects.toBe("VORNA-1 did not answer in time");
    expect(await read()).toEqual({ ok: true });
  });

  it("fails outside the app with the one sentence", async () => {
    const mod = await loadBridge();
    await expect(mod.createStateReader()()).rejects.toThrow(mod.outsideAppText);
  });
});

describe("failureText", () => {
  it("takes the message when there is one, else the value as text", async () => {
    const { failureText } = await loadBridge();
    expect(failureText(new Error("boom"))).toBe("boom");
    expect(failureText({ message: "plain" })).toBe("plain");
    expect(failureText("VORNA-1 did not answer in time")).toBe("VORNA-1 did not answer in time");
    expect(failureText(404)).toBe("404");
  });
});
