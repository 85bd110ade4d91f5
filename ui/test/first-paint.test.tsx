import { screen } from "@solidjs/testing-library";
import { beforeAll, describe, expect, it } from "vitest";
import { App } from "../src/shell/App";
import { preloadLazyParts } from "../src/shell/lazy-parts";
import { renderWithStore, testStore } from "./support/store";

// Loaded up front, so only the wait for the first paint keeps the parts back.
beforeAll(() => preloadLazyParts(), 120_000);

describe("parts drawn after the first paint", () => {
  it("keeps the palette back until the first paint and then opens it as asked meanwhile", async () => {
    const api = testStore();
    renderWithStore(() => <App />, api);
    api.store.palette = true;
    const field = "Search findings, collectors, or jump to a view";
    expect(screen.queryByPlaceholderText(field)).toBeNull();
    expect(await screen.findByPlaceholderText(field)).toBeTruthy();
  });
});
