import { defineConfig } from "vitest/config";
import solid from "vite-plugin-solid";

// The page runs in Qt 6.4's web engine (Chromium 102) and in WebView2.
const target = "chrome102";

export default defineConfig({
  plugins: [solid()],
  // cmdk-solid brings its own older copy of the components kit; one copy keeps one layer stack
  // (Escape and outside presses reach the topmost dialog) and one bundle.
  resolve: { dedupe: ["@kobalte/core"] },
  build: {
    target,
    cssTarget: target,
    // The policy admits fonts and scripts from the embedded origin only: nothing may be inlined.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    // One ES module: the page's every part is there when it first runs, nothing arrives later.
    rolldownOptions: { output: { codeSplitting: false } },
  },
  test: {
    environment: "jsdom",
    include: ["test/**/*.test.{ts,tsx}"],
    setupFiles: ["test/setup.ts"],
    // A hang guard, not a speed check: on a loaded two-core machine a component test can take seconds.
    testTimeout: 30000,
  },
});
