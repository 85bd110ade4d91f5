import { fireEvent, screen } from "@solidjs/testing-library";
import { describe, expect, it, vi } from "vitest";
import { AppHeader } from "../src/shell/AppHeader";
import { renderWithStore, testStore } from "./support/store";

const refreshButton = () => screen.getByRole("button", { name: "Refresh now" }) as HTMLButtonElement;
const tooltipShown = () => {
  const tip = screen.queryByRole("tooltip");
  return tip !== null && !tip.hasAttribute("data-closed") && tip.textContent === "Refresh now";
};

describe("the header's refresh button", () => {
  it("is the kit's button from the start: its tooltip, a refresh on press, disabled and spinning while loading", async () => {
    const api = testStore();
    const refresh = vi.spyOn(api, "refresh");
    renderWithStore(() => <AppHeader />, api);
    const button = refreshButton();
    fireEvent.focus(button);
    await vi.waitFor(() => expect(tooltipShown()).toBe(true), { timeout: 5000 });
    fireEvent.blur(button);
    fireEvent.click(button);
    expect(refresh).toHaveBeenCalledTimes(1);
    api.store.loading = true;
    expect(refreshButton()).toBe(button);
    expect(button.disabled).toBe(true);
    expect(button.querySelector("svg")?.getAttribute("class")).toContain("animate-spin");
  });
});
