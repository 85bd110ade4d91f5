import { afterEach } from "vitest";
import { cleanup } from "@solidjs/testing-library";

// jsdom lays nothing out; the palette's command list measures itself and scrolls its highlight
// into view, in every test that renders the whole shell.
Element.prototype.scrollIntoView ??= () => {};
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

afterEach(() => cleanup());
