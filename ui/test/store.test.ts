import { createEffect, createRoot } from "solid-js";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createUiStore, type StoreDeps } from "../src/store/create-store";
import { idleBridge } from "./support/store";

interface Pending {
  resolve(value: unknown): void;
  reject(failure: unknown): void;
}

/** A daemon whose answers the test releases one by one. */
function fakeDaemon() {
  const pending: Pending[] = [];
  const state = vi.fn(
    () =>
      new Promise<unknown>((resolve, reject) => {
        pending.push({ resolve, reject });
      }),
  );
  return {
    state,
    async answer(value: unknown = { findings: [] }) {
      pending.shift()?.resolve(value);
      await flush();
    },
    async fail(failure: unknown) {
      pending.shift()?.reject(failure);
      await flush();
    },
  };
}

async function flush() {
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
}

function memoryStorage(initial: Record<string, string> = {}): Storage {
  const items = new Map(Object.entries(initial));
  return {
    get length() {
      return items.size;
    },
    clear: () => items.clear(),
    getItem: (key) => items.get(key) ?? null,
    key: (index) => [...items.keys()][index] ?? null,
    removeItem: (key) => void items.delete(key),
    setItem: (key, value) => void items.set(key, String(value)),
  };
}

function setup(over: Partial<StoreDeps> = {}) {
  const daemon = fakeDaemon();
  const events: { pulse?: (p: unknown) => void; down?: () => void } = {};
  const root = document.createElement("html");
  const storage = memoryStorage();
  const api = createUiStore({
    bridge: idleBridge({ state: daemon.state }),
    subscribe: async (pulse, down) => {
      events.pulse = pulse;
      events.down = down;
      return () => {};
    },
    storage: () => storage,
    root: () => root,
    ...over,
  });
  return { api, daemon, events, root, storage, store: api.store };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_700_000_000_000);
});

afterEach(() => {
  vi.useRealTimers();
});

describe("refresh", () => {
  it("keeps the last state on failure and has the last word over daemon-down", async () => {
    const { api, daemon, events, store } = setup();
    expect(store.daemon).toBe("connecting");
    const started = api.startStore();
    expect(store.loading).toBe(true);
    await daemon.answer({ findings: [{ title: "VORNA-1", job: "x" }] });
    await started;
    expect(store).toMatchObject({ daemon: "live", error: "", loading: false });

    void api.refresh();
    events.down?.();
    expect(store.daemon).toBe("down");
    await daemon.answer({ jobs: [] });
    expect(store.daemon).toBe("live");
    expect(store.data).toEqual({ jobs: [] });

    void api.refresh();
    await daemon.fail("VORNA-1 is not running");
    expect(store).toMatchObject({ daemon: "down", error: "VORNA-1 is not running", loading: false });
    expect(store.data).toEqual({ jobs: [] });

    void api.refresh();
    await daemon.answer({});
    expect(store).toMatchObject({ daemon: "live", error: "" });
  });

  it("gives the views the state as it came, reactive, with nothing added to its members", async () => {
    const { api, daemon, store } = setup();
    void api.refresh();
    const state = { findings: [{ title: "a", job: "x" }], security: { score: 70 } };
    await daemon.answer(state);
    expect(store.data).toBe(state);
    expect(Object.keys(store.data ?? {})).toEqual(["findings", "security"]);
    expect(JSON.stringify(store.data)).toBe(JSON.stringify(state));
    const seen: unknown[] = [];
    createRoot(() => createEffect(() => seen.push(store.data?.security?.score)));
    void api.refresh();
    await daemon.answer({ security: { score: 71 } });
    expect(seen).toEqual([70, 71]);
  });

  it("drops a refresh asked for while one is in flight", async () => {
    const { api, daemon } = setup();
    void api.refresh();
    void api.refresh();
    expect(daemon.state).toHaveBeenCalledTimes(1);
    await daemon.answer();
    void api.refresh();
    expect(daemon.state).toHaveBeenCalledTimes(2);
  });

  it("reads a state that is not an object as an empty one", async () => {
    const { api, daemon, store } = setup();
    void api.refresh();
    await daemon.answer(null);
    expect(store.data).toEqual({});
  });

  it("takes the failure's message when it has one", async () => {
    const { api, daemon, store } = setup();
    void api.refresh();
    await daemon.fail(new Error("This interface runs inside the VORNA-1 app."));
    expect(store.error).toBe("This interface runs inside the VORNA-1 app.");
  });

  it("daemon-down changes neither data nor error and starts nothing", async () => {
    const { api, daemon, events, store } = setup();
    const started = api.startStore();
    await daemon.answer({ jobs: [] });
    await started;
    events.down?.();
    expect(store).toMatchObject({ daemon: "down", error: "", data: { jobs: [] } });
    await vi.advanceTimersByTimeAsync(30_000);
    expect(daemon.state).toHaveBeenCalledTimes(1);
  });
});

describe("scheduleRefresh", () => {
  it("spaces pulse refreshes 4,000 ms from the start of the last refresh", async () => {
    const { api, daemon } = setup();
    void api.refresh();
    await daemon.answer();
    await vi.advanceTimersByTimeAsync(1_000);
    api.scheduleRefresh();
    await vi.advanceTimersByTimeAsync(1_000);
    api.scheduleRefresh();
    api.scheduleRefresh();
    await vi.advanceTimersByTimeAsync(1_999);
    expect(daemon.state).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(daemon.state).toHaveBeenCalledTimes(2);
    await daemon.answer();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(daemon.state).toHaveBeenCalledTimes(2);
  });

  it("refreshes at once when the window has passed or no refresh ran yet", async () => {
    const { api, daemon } = setup();
    api.scheduleRefresh();
    await vi.advanceTimersByTimeAsync(0);
    expect(daemon.state).toHaveBeenCalledTimes(1);
    await daemon.answer();
    await vi.advanceTimersByTimeAsync(5_000);
    api.scheduleRefresh();
    await vi.advanceTimersByTimeAsync(0);
    expect(daemon.state).toHaveBeenCalledTimes(2);
  });

  it("a pulse during a long refresh causes no refresh at all", async () => {
    const { api, daemon } = setup();
    void api.refresh();
    await vi.advanceTimersByTimeAsync(5_000);
    api.scheduleRefresh();
    await vi.advanceTimersByTimeAsync(0);
    await daemon.answer();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(daemon.state).toHaveBeenCalledTimes(1);
  });
});

describe("startStore", () => {
  it("applies the theme, refreshes, subscribes, then checks staleness every 10 s", async () => {
    const order: string[] = [];
    const daemon = fakeDaemon();
    const root = document.createElement("html");
    const api = createUiStore({
      bridge: idleBridge({
        state: () => {
          order.push(`state theme=${root.getAttribute("data-theme")}`);
          return daemon.state();
        },
      }),
      subscribe: async (pulse) => {
        order.push("subscribe");
        pulseHandler = pulse;
        return () => {};
      },
      storage: () => memoryStorage({ "vorna.theme": "dark" }),
      root: () => root,
    });
    let pulseHandler: ((p: unknown) => void) | undefined;
    const started = api.startStore();
    expect(order).toEqual(["state theme=dark"]);
    await daemon.answer();
    await started;
    expect(order).toEqual(["state theme=dark", "subscribe"]);

    await vi.advanceTimersByTimeAsync(60_000);
    expect(daemon.state).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(daemon.state).toHaveBeenCalledTimes(2);

    await daemon.answer();
    pulseHandler?.({ ok: true });
    await vi.advanceTimersByTimeAsync(4_000);
    expect(daemon.state).toHaveBeenCalledTimes(3);
  });

  it("keeps retrying once a minute while the daemon is down", async () => {
    const { api, daemon, store } = setup();
    const started = api.startStore();
    await daemon.fail("down");
    await started;
    expect(store.daemon).toBe("down");
    await vi.advanceTimersByTimeAsync(70_000);
    expect(daemon.state).toHaveBeenCalledTimes(2);
  });

  it("starts no staleness check when subscribing fails", async () => {
    const { api, daemon } = setup({
      subscribe: () => Promise.reject(new Error("refused")),
    });
    const started = api.startStore();
    await daemon.answer();
    await expect(started).resolves.toBeUndefined();
    await vi.advanceTimersByTimeAsync(200_000);
    expect(daemon.state).toHaveBeenCalledTimes(1);
  });
});

describe("toasts", () => {
  it("keeps three at most and drops each 6,000 ms after it appeared", async () => {
    const { api, store } = setup();
    api.showToast("one", "ok");
    await vi.advanceTimersByTimeAsync(1_000);
    api.showToast("two", "bad");
    api.showToast("three");
    api.showToast("four", "ok");
    expect(store.toasts.map((t) => [t.id, t.text, t.tone])).toEqual([
      [2, "two", "bad"],
      [3, "three", "info"],
      [4, "four", "ok"],
    ]);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(store.toasts.map((t) => t.id)).toEqual([2, 3, 4]);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(store.toasts).toEqual([]);
  });
});

describe("navigate", () => {
  it("sets only the filters named in the options and always closes the drawer", () => {
    const { api, store } = setup();
    Object.assign(store, { severity: "high", query: "q", host: "wsl", job: "net", selected: { title: "t", job: "j" } });

    api.navigate("findings", { query: "pass" });
    expect(store).toMatchObject({
      view: "findings",
      severity: "high",
      query: "pass",
      host: "wsl",
      job: "net",
      selected: null,
    });

    api.navigate("findings", { severity: null });
    expect(store.severity).toBeNull();

    api.navigate("findings", { severity: "critical", query: undefined });
    expect(store).toMatchObject({ severity: "critical", query: "" });

    store.selected = { title: "t", job: "j" };
    api.navigate("overview");
    expect(store).toMatchObject({ view: "overview", severity: "critical", host: "wsl", job: "net", selected: null });

    api.navigate("findings", { host: undefined, job: "" });
    expect(store).toMatchObject({ host: "", job: "" });
  });
});

describe("theme", () => {
  it.each([
    [{}, "auto"],
    [{ "vorna.theme": "auto" }, "auto"],
    [{ "vorna.theme": "light" }, "light"],
    [{ "vorna.theme": "dark" }, "dark"],
    [{ "vorna.theme": "Dark" }, "auto"],
    [{ "vorna.theme": "solarized" }, "auto"],
  ])("stored %j reads as %s", (items, theme) => {
    const storage = memoryStorage(items);
    const { store } = setup({ storage: () => storage });
    expect(store.theme).toBe(theme);
  });

  it("reads auto from a storage that throws and ignores failing writes", () => {
    const broken = () => {
      throw new Error("denied");
    };
    const { api, root, store } = setup({ storage: broken });
    expect(store.theme).toBe("auto");
    api.setTheme("dark");
    expect(store.theme).toBe("dark");
    expect(root.getAttribute("data-theme")).toBe("dark");
  });

  it("stores every choice, auto included, and sets or removes data-theme", () => {
    const { api, root, storage } = setup();
    api.applyTheme();
    expect(root.hasAttribute("data-theme")).toBe(false);
    api.setTheme("light");
    expect(root.getAttribute("data-theme")).toBe("light");
    expect(storage.getItem("vorna.theme")).toBe("light");
    api.setTheme("auto");
    expect(root.hasAttribute("data-theme")).toBe(false);
    expect(storage.getItem("vorna.theme")).toBe("auto");
  });
});

/** A page visibility the test switches; each showing calls the listeners. */
function switchableVisibility(shown: boolean) {
  const listeners: (() => void)[] = [];
  const visibility = {
    isShown: shown,
    shown: () => visibility.isShown,
    onShown: (listener: () => void) => void listeners.push(listener),
    show() {
      visibility.isShown = true;
      listeners.forEach((listener) => listener());
    },
    hide() {
      visibility.isShown = false;
    },
  };
  return visibility;
}

describe("while the page is hidden", () => {
  it("holds each refresh's outcome at once and re-runs its readers once, when shown", async () => {
    const visibility = switchableVisibility(true);
    const { api, daemon, store } = setup({ visibility });
    const scores: unknown[] = [];
    const connection: unknown[] = [];
    createRoot(() => {
      createEffect(() => scores.push(store.data?.security?.score));
      createEffect(() => connection.push(`${store.daemon} ${store.loading} ${store.error}`));
    });
    void api.refresh();
    await daemon.answer({ security: { score: 70 } });
    expect(scores).toEqual([undefined, 70]);

    visibility.hide();
    void api.refresh();
    expect(store.loading).toBe(true);
    await daemon.answer({ security: { score: 71 } });
    void api.refresh();
    await daemon.fail(new Error("gone"));
    void api.refresh();
    await daemon.answer({ security: { score: 72 } });
    expect(store).toMatchObject({ daemon: "live", loading: false, error: "" });
    expect(store.data?.security?.score).toBe(72);
    expect(scores).toEqual([undefined, 70]);
    const beforeShown = connection.length;

    visibility.show();
    expect(scores).toEqual([undefined, 70, 72]);
    expect(connection.slice(beforeShown)).toEqual(["live false "]);
    visibility.show();
    expect(scores).toEqual([undefined, 70, 72]);
  });

  it("an unchanged state re-runs nothing, and the user's own fields re-run at once", async () => {
    const visibility = switchableVisibility(false);
    const { api, daemon, store } = setup({ visibility });
    const same = { security: { score: 70 } };
    void api.refresh();
    await daemon.answer(same);
    visibility.show();
    const scores: unknown[] = [];
    const views: unknown[] = [];
    createRoot(() => {
      createEffect(() => scores.push(store.data?.security?.score));
      createEffect(() => views.push(store.view));
    });
    void api.refresh();
    await daemon.answer(same);
    visibility.hide();
    void api.refresh();
    await daemon.answer(same);
    api.navigate("findings");
    visibility.show();
    expect(scores).toEqual([70]);
    expect(views).toEqual(["overview", "findings"]);
  });
});
