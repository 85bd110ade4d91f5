import { afterEach } from "vitest";
import { cleanup, configure } from "@solidjs/testing-library";

// waitFor gives up after 1 s by default, which a loaded two-core machine can exceed.
configure({ asyncUtilTimeout: 5000 });

// jsdom lays nothing out; the palette's command list measures itself and scrolls its highlight
// into view, in every test that renders the whole shell.
Element.prototype.scrollIntoView ??= () => {};
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

afterEach(() => cleanup());
