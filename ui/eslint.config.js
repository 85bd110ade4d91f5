// The page's lint: typescript-eslint's recommended rules and the framework's own, over the sources
// and tests; the scripts injected before the page's own get the former.
import { defineConfig } from "eslint/config";
import solid from "eslint-plugin-solid";
import tseslint from "typescript-eslint";

export default defineConfig(
  { ignores: ["dist/"] },
  {
    files: ["src/**/*.{ts,tsx}", "test/**/*.{ts,tsx}"],
    extends: [tseslint.configs.recommended, solid.configs["flat/typescript"]],
    rules: {
      // a parameter named with a leading underscore is there for its type only
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_" }],
    },
  },
  {
    files: ["page-scripts/**/*.{js,ts}"],
    extends: [tseslint.configs.recommended],
  },
  {
    // These read their props once on purpose: a row's record is replaced, never changed; the
    // store's api and a guard's callback are made once.
    files: ["src/views/findings/FindingRow.tsx", "src/store/context.tsx", "src/widgets/focus-return.ts"],
    rules: { "solid/reactivity": "off" },
  },
  {
    // Tests read the store outside any tracked scope on purpose, to see what a view would read.
    files: ["test/**/*.{ts,tsx}"],
    rules: { "solid/reactivity": "off" },
  },
);
