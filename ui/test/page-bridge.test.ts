// The bridge's page script on its own: a fake native object on a fake channel, a fake request for
// the large answers' road, and the timers in the test's hand.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BridgeEvent, FrameworkBridge } from "../src/bridge";
import source from "../page-scripts/bridge.js?raw";

const placeholder = "VORNA_BRIDGE_NAMES";
const names = { object: "native_object", listen: "event|listen", unlisten: "event|unlisten" };
const unreadable = "the answer could not be read";

class FakeSignal<Args extends unknown[]> {
  private handlers: ((...args: Args) => void)[] = [];
  connect(handler: (...args: Args) => void) {
    this.handlers.push(handler);
  }
  emit(...args: Args) {
    for (const handler of this.handlers) handler(...args);
  }
}

function fakeNative() {
  const calls: unknown[][] = [];
  return {
    calls,
    answered: new FakeSignal<[number, boolean, string, number]>(),
    answerWaiting: new FakeSignal<[number, boolean, string, number]>(),
    answerSame: new FakeSignal<[number]>(),
    eventSent: new FakeSignal<[string, string]>(),
    invoke: (...args: unknown[]) => calls.push(["invoke", ...args]),
    invokeKnowing: (...args: unknown[]) => calls.push(["invokeKnowing", ...args]),
    eventsRead: (count: number) => calls.push(["eventsRead", count]),
    eventsReady: () => calls.push(["eventsReady"]),
  };
}

class FakeRequest {
  static made: FakeRequest[] = [];
  status = 0;
  responseText = "";
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  opened: [string, string] | undefined;
  sent = false;
  constructor() {
    FakeRequest.made.push(this);
  }
  open(method: string, url: string) {
    this.opened = [method, url];
  }
  send() {
    this.sent = true;
  }
}

interface Page {
  __VORNA_BRIDGE__?: FrameworkBridge;
}

/** Runs the script on `page` as the program does: its placeholder given the names, strict. */
function install(page: Page = {}) {
  const native = fakeNative();
  const later: (() => void)[] = [];
  class QWebChannel {
    constructor(_transport: unknown, ready: (channel: { objects: Record<string, unknown> }) => void) {
      ready({ objects: { [names.object]: native } });
    }
  }
  const run = new Function(
    "window",
    "QWebChannel",
    "XMLHttpRequest",
    "setTimeout",
    "'use strict';\n" + source.replaceAll(placeholder, JSON.stringify(names)),
  );
  run(page, QWebChannel, FakeRequest, (callback: () => void) => later.push(callback));
  return { page, bridge: page.__VORNA_BRIDGE__!, native, later };
}

// lets the bridge's promise chains run
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  vi.stubGlobal("qt", { webChannelTransport: {} });
  FakeRequest.made = [];
});
afterEach(() => vi.unstubAllGlobals());

describe("the page script as text", () => {
  it("has its one placeholder, in place of the native side's names", () => {
    expect(source.split(placeholder)).toHaveLength(2);
  });
});

describe("start", () => {
  it("waits for the engine's transport, then tells the native side it is ready", async () => {
    vi.stubGlobal("qt", undefined);
    const { bridge, native, later } = install();
    const answer = bridge.invoke("daemon_status", {});
    await settle();
    expect(native.calls).toEqual([]);
    expect(later).toHaveLength(1);

    vi.stubGlobal("qt", { webChannelTransport: {} });
    later.shift()!();
    await settle();
    expect(native.calls).toEqual([["eventsReady"], ["invoke", 1, "daemon_status", "{}"]]);
    native.answered.emit(1, true, "{}", 0);
    await expect(answer).resolves.toEqual({});
  });

  it("keeps the bridge a page already has, which no script can replace", () => {
    const first = install();
    const again = install(first.page);
    expect(again.bridge).toBe(first.bridge);
    expect(again.native.calls).toEqual([]);
    expect(Object.isFrozen(first.bridge)).toBe(true);
    expect(() => {
      first.page.__VORNA_BRIDGE__ = undefined;
    }).toThrow(TypeError);
  });
});

describe("calls", () => {
  it("numbers each call and settles each with its own answer, in any order", async () => {
    const { bridge, native } = install();
    const one = bridge.invoke("first", { a: 1 });
    const two = bridge.invoke("second", {});
    const three = bridge.invoke("third", {});
    await settle();
    expect(native.calls.slice(1)).toEqual([
      ["invoke", 1, "first", '{"a":1}'],
      ["invoke", 2, "second", "{}"],
      ["invoke", 3, "third", "{}"],
    ]);
    native.answered.emit(3, true, "not json", 0);
    native.answered.emit(2, false, '"refused"', 0);
    native.answered.emit(1, true, '{"b":[1,2]}', 0);
    // answers to calls that are settled already, or were never made, change nothing
    native.answered.emit(1, false, '"late"', 0);
    native.answered.emit(99, true, "{}", 0);
    await expect(one).resolves.toEqual({ b: [1, 2] });
    await expect(two).rejects.toBe("refused");
    await expect(three).resolves.toBe("not json");
  });

  it.each([
    ["no arguments", undefined, "{}"],
    ["arguments that JSON leaves out", () => {}, "{}"],
    ["a number", 5, "5"],
  ])("sends %s as JSON text", async (_what, args, text) => {
    const { bridge, native } = install();
    void bridge.invoke("c", args as object);
    await settle();
    expect(native.calls[1]).toEqual(["invoke", 1, "c", text]);
  });

  it("names the command as text", async () => {
    const { bridge, native } = install();
    void bridge.invoke(42 as unknown as string, {});
    await settle();
    expect(native.calls[1]).toEqual(["invoke", 1, "42", "{}"]);
  });

  it.each([
    [
      "a cycle",
      () => {
        const cycle: Record<string, unknown> = {};
        cycle.self = cycle;
        return cycle;
      },
    ],
    ["a big integer", () => ({ n: 1n })],
  ])("refuses arguments with %s without calling the native side", async (_what, args) => {
    const { bridge, native } = install();
    const failure = bridge.invoke("c", args());
    await expect(failure).rejects.toMatch(/^TypeError: /);
    await settle();
    expect(native.calls).toEqual([["eventsReady"]]);
  });
});

describe("a large answer", () => {
  it.each([
    ["a success", true, 200, '{"big":true}', "resolves", { big: true }],
    ["a failure", false, 200, '"too slow"', "rejects", "too slow"],
    ["bytes that went away", true, 404, "", "rejects", unreadable],
  ] as const)("is read once from its address: %s", async (_what, ok, status, body, outcome, value) => {
    const { bridge, native } = install();
    const answer = bridge.invoke("c", {});
    await settle();
    native.answerWaiting.emit(1, ok, "token-1", 0);
    const [request] = FakeRequest.made;
    expect(request?.opened).toEqual(["GET", "ipc://localhost/answer/token-1"]);
    expect(request?.sent).toBe(true);
    request!.status = status;
    request!.responseText = body;
    request!.onload!();
    if (outcome === "resolves") await expect(answer).resolves.toEqual(value);
    else await expect(answer).rejects.toEqual(value);
  });

  it("fails with the one sentence when its read fails", async () => {
    const { bridge, native } = install();
    const answer = bridge.invoke("c", {});
    await settle();
    native.answerWaiting.emit(1, true, "t", 0);
    FakeRequest.made[0]!.onerror!();
    await expect(answer).rejects.toBe(unreadable);
  });
});

describe("text calls", () => {
  const asText = { text: true };

  it("name the last text they hold, and an unchanged answer comes back as that text", async () => {
    const { bridge, native } = install();
    const first = bridge.invoke("daemon_state", {}, asText);
    await settle();
    native.answered.emit(1, true, '{"a":1}', 4);
    await expect(first).resolves.toBe('{"a":1}');
    // a second answer to a settled call is no text the page holds
    native.answered.emit(1, true, '{"a":0}', 8);

    const second = bridge.invoke("daemon_state", {}, asText);
    await settle();
    native.answerSame.emit(2);
    await expect(second).resolves.toBe('{"a":1}');

    // what is not to be kept (mark 0), a failure and a plain call's answer leave the held text
    const unkept = bridge.invoke("daemon_state", {}, asText);
    const failed = bridge.invoke("daemon_state", {}, asText);
    const plain = bridge.invoke("daemon_state", {});
    await settle();
    native.answered.emit(3, true, '{"a":2}', 0);
    native.answered.emit(4, false, '"down"', 0);
    native.answered.emit(5, true, '{"a":3}', 9);
    await expect(unkept).resolves.toBe('{"a":2}');
    await expect(failed).rejects.toBe("down");
    await expect(plain).resolves.toEqual({ a: 3 });

    void bridge.invoke("daemon_state", {}, asText);
    void bridge.invoke("other", {}, asText);
    await settle();
    expect(native.calls.slice(1)).toEqual([
      ["invokeKnowing", 1, "daemon_state", "{}", 0],
      ["invokeKnowing", 2, "daemon_state", "{}", 4],
      ["invokeKnowing", 3, "daemon_state", "{}", 4],
      ["invokeKnowing", 4, "daemon_state", "{}", 4],
      ["invoke", 5, "daemon_state", "{}"],
      ["invokeKnowing", 6, "daemon_state", "{}", 4],
      ["invokeKnowing", 7, "other", "{}", 0],
    ]);
  });

  it("keep a large answer's text under its mark", async () => {
    const { bridge, native } = install();
    const first = bridge.invoke("daemon_state", {}, asText);
    await settle();
    native.answerWaiting.emit(1, true, "t", 6);
    const request = FakeRequest.made[0]!;
    request.status = 200;
    request.responseText = '{"big":1}';
    request.onload!();
    await expect(first).resolves.toBe('{"big":1}');
    void bridge.invoke("daemon_state", {}, asText);
    await settle();
    expect(native.calls.at(-1)).toEqual(["invokeKnowing", 2, "daemon_state", "{}", 6]);
  });

  it("fail with the one sentence when told 'same' while holding nothing", async () => {
    const { bridge, native } = install();
    const answer = bridge.invoke("daemon_state", {}, asText);
    const plain = bridge.invoke("daemon_state", {});
    await settle();
    native.answerSame.emit(1);
    native.answerSame.emit(2);
    await expect(answer).rejects.toBe(unreadable);
    await expect(plain).rejects.toBe(unreadable);
  });
});

describe("events", () => {
  async function listening() {
    const installed = install();
    const { bridge, native } = installed;
    const got: BridgeEvent[] = [];
    const listened = bridge.listen("pulse", (e) => got.push(e));
    await settle();
    expect(native.calls.at(-1)).toEqual(["invoke", 1, names.listen, '{"event":"pulse"}']);
    native.answered.emit(1, true, "3", 0);
    await expect(listened).resolves.toBe(3);
    return { ...installed, got };
  }

  it("reach the listeners of their name, each acknowledged once its handlers ran", async () => {
    const { native, got } = await listening();
    native.eventSent.emit("pulse", '{"n":1}');
    native.eventSent.emit("daemon-down", "null");
    native.eventSent.emit("pulse", "not json");
    expect(got).toEqual([
      { event: "pulse", id: 3, payload: { n: 1 } },
      { event: "pulse", id: 3, payload: "not json" },
    ]);
    expect(native.calls.filter(([name]) => name === "eventsRead")).toEqual([
      ["eventsRead", 1],
      ["eventsRead", 1],
      ["eventsRead", 1],
    ]);
  });

  it("reach every listener when one throws, the error thrown again on its own", async () => {
    const { bridge, native, got, later } = await listening();
    const failing = bridge.listen("pulse", () => {
      throw new Error("handler broke");
    });
    await settle();
    native.answered.emit(2, true, "4", 0);
    await failing;
    native.eventSent.emit("pulse", "1");
    expect(got).toEqual([{ event: "pulse", id: 3, payload: 1 }]);
    expect(native.calls.at(-1)).toEqual(["eventsRead", 1]);
    expect(later).toHaveLength(1);
    expect(() => later[0]!()).toThrow("handler broke");
  });

  it("stop at once for a listener taken off", async () => {
    const { bridge, native, got } = await listening();
    const off = bridge.unlisten("pulse", 3);
    native.eventSent.emit("pulse", "1");
    expect(got).toEqual([]);
    await settle();
    expect(native.calls.at(-1)).toEqual(["invoke", 2, names.unlisten, '{"event":"pulse","id":3}']);
    native.answered.emit(2, true, "null", 0);
    await expect(off).resolves.toBeUndefined();
  });
});
