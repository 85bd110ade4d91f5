import { fireEvent, screen } from "@solidjs/testing-library";
import { describe, expect, it, vi } from "vitest";
import { AppHeader } from "../src/shell/AppHeader";
import { renderWithStore, testStore } from "./support/store";

const refreshButton = () => screen.getByRole("button", { name: "Refresh now" }) as HTMLButtonElement;
const tooltipShown = () => {
  const tip = screen.queryByRole("tooltip");
  return tip !== null && !tip.hasAttribute("data-closed") && tip.textContent === "Refresh now";
};

// The header draws the refresh button before the tooltip kit has loaded and swaps in the kit's
// button after the first paint: both must refresh and follow the loading state.
describe("the header's refresh button, before and after the tooltip kit loads", () => {
  it("refreshes and is disabled while loading before the kit has come", () => {
    const api = testStore();
    const refresh = vi.spyOn(api, "refresh");
    renderWithStore(() => <AppHeader />, api);
    fireEvent.click(refreshButton());
    expect(refresh).toHaveBeenCalledTimes(1);
    api.store.loading = true;
    expect(refreshButton().disabled).toBe(true);
    expect(refreshButton().querySelector("svg")?.getAttribute("class")).toContain("animate-spin");
  });

  it("becomes the kit's button with its tooltip, still refreshing and following the loading state", async () => {
    const api = testStore();
    const refresh = vi.spyOn(api, "refresh");
    renderWithStore(() => <AppHeader />, api);
    const plain = refreshButton();
    // the kit's import is transformed on first use, which takes long on a busy machine
    await vi.waitFor(() => expect(refreshButton()).not.toBe(plain), { timeout: 60_000 });
    fireEvent.focus(refreshButton());
    await vi.waitFor(() => expect(tooltipShown()).toBe(true), { timeout: 5000 });
    fireEvent.blur(refreshButton());
    fireEvent.click(refreshButton());
    expect(refresh).toHaveBeenCalledTimes(1);
    api.store.loading = true;
    expect(refreshButton().disabled).toBe(true);
    expect(refreshButton().querySelector("svg")?.getAttribute("class")).toContain("animate-spin");
  }, 90_000);
});
