import { fireEvent, render, screen } from "@solidjs/testing-library";
import { createSignal } from "solid-js";
import { describe, expect, it, vi } from "vitest";
import { IconButton } from "../src/widgets/IconButton";

const tooltipShown = () => {
  const tip = screen.queryByRole("tooltip");
  return tip !== null && !tip.hasAttribute("data-closed");
};
const settle = (ms = 50) => new Promise((resolve) => setTimeout(resolve, ms));

function renderButton() {
  const [disabled, setDisabled] = createSignal(false);
  render(() => (
    <IconButton label="Refresh now" disabled={disabled()}>
      <svg />
    </IconButton>
  ));
  return { button: screen.getByRole("button", { name: "Refresh now" }), setDisabled };
}

describe("IconButton's tooltip", () => {
  it("opens after the pointer rests and closes when it leaves or the button is pressed", async () => {
    const { button } = renderButton();
    fireEvent.pointerEnter(button, { pointerType: "mouse" });
    await settle(200);
    expect(tooltipShown()).toBe(false);
    await vi.waitFor(() => expect(tooltipShown()).toBe(true), { timeout: 5000 });
    fireEvent.click(button);
    await vi.waitFor(() => expect(tooltipShown()).toBe(false));

    fireEvent.pointerLeave(button, { pointerType: "mouse" });
    fireEvent.pointerEnter(button, { pointerType: "mouse" });
    await vi.waitFor(() => expect(tooltipShown()).toBe(true), { timeout: 5000 });
    fireEvent.pointerLeave(button, { pointerType: "mouse" });
    await vi.waitFor(() => expect(tooltipShown()).toBe(false), { timeout: 5000 });
  });

  it("stays closed when the button is enabled again after a refresh", async () => {
    const { button, setDisabled } = renderButton();
    fireEvent.focus(button);
    await vi.waitFor(() => expect(tooltipShown()).toBe(true));
    // a refresh disables the button; a disabled button gets no pointer or focus events
    setDisabled(true);
    await vi.waitFor(() => expect(tooltipShown()).toBe(false));
    setDisabled(false);
    await settle();
    expect(tooltipShown()).toBe(false);
  });
});
