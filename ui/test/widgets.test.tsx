import { createSignal } from "solid-js";
import { fireEvent, render, screen } from "@solidjs/testing-library";
import { describe, expect, it, vi } from "vitest";
import { IconButton } from "../src/widgets/IconButton";
import { SegmentedControl } from "../src/widgets/SegmentedControl";
import { SelectMenu } from "../src/widgets/SelectMenu";
import { SeverityPill } from "../src/widgets/SeverityPill";

describe("SeverityPill", () => {
  it.each([
    ["critical", "pill-critical", "Critical"],
    ["high", "pill-high", "High"],
    ["medium", "pill-medium", "Medium"],
    ["low", "pill-low", "Low"],
    ["ok", "pill-ok", "Ok"],
    ["info", "pill-low", "Info"],
    ["Critical", "pill-low", "Critical"],
    [undefined, "pill-low", ""],
    [null, "pill-low", ""],
  ])("%s uses %s and reads %j", (severity, kind, text) => {
    const { container } = render(() => <SeverityPill severity={severity} />);
    const pill = container.querySelector("span");
    expect(pill?.className).toBe(`pill ${kind}`);
    expect(pill?.textContent).toBe(text);
  });
});

describe("SegmentedControl", () => {
  const items = [
    { value: "", label: "All", count: 0 },
    { value: "critical", label: "Critical", count: 3, tone: "text-red-900" },
    { value: "high", label: "High" },
  ];

  function renderControl(initial: string) {
    const written: string[] = [];
    const [value, setValue] = createSignal(initial);
    render(() => (
      <SegmentedControl
        label="Severity"
        items={items}
        value={value()}
        onChange={(v) => {
          written.push(v);
          setValue(v);
        }}
      />
    ));
    const item = (name: RegExp) => screen.getByRole("button", { name });
    return { written, item };
  }

  it("shows counts, 0 included, in their tone, and marks the chosen item", () => {
    const { item } = renderControl("critical");
    expect(screen.getByRole("group", { name: "Severity" })).toBeTruthy();
    expect(item(/^All/).textContent).toBe("All0");
    expect(item(/^All/).querySelector("span")?.className).toContain("text-gray-700");
    expect(item(/^Critical/).querySelector("span")?.className).toContain("text-red-900");
    expect(item(/^High/).textContent).toBe("High");
    expect(item(/^Critical/).getAttribute("data-state")).toBe("on");
    expect(item(/^High/).getAttribute("data-state")).toBe("off");
  });

  it("writes the pressed item's value, and the empty text for the chosen one", () => {
    const { written, item } = renderControl("critical");
    fireEvent.click(item(/^High/));
    expect(written).toEqual(["high"]);
    expect(item(/^High/).getAttribute("data-state")).toBe("on");
    fireEvent.click(item(/^High/));
    expect(written).toEqual(["high", ""]);
  });
});

describe("SegmentedControl keys", () => {
  it("moves the focus with the arrow keys and wraps at the ends", () => {
    render(() => (
      <SegmentedControl
        label="Theme"
        items={[
          { value: "auto", label: "Automatic" },
          { value: "light", label: "Light" },
          { value: "dark", label: "Dark" },
        ]}
        value="dark"
      />
    ));
    const dark = screen.getByRole("button", { name: "Dark" });
    dark.focus();
    fireEvent.focusIn(dark);
    fireEvent.keyDown(dark, { key: "ArrowRight" });
    expect(document.activeElement?.textContent).toBe("Automatic");
    fireEvent.keyDown(document.activeElement as Element, { key: "ArrowLeft" });
    expect(document.activeElement?.textContent).toBe("Dark");
  });
});

describe("SelectMenu", () => {
  const items = [
    { value: "", label: "All hosts" },
    { value: "win", label: "Windows" },
    { value: "wsl", label: "WSL" },
  ];

  it("shows the first label when the value matches no item", () => {
    render(() => <SelectMenu label="Host" items={items} value="mac" width="w-36" />);
    const trigger = screen.getByRole("button", { name: "Host" });
    expect(trigger.textContent).toBe("All hosts");
    expect(trigger.className).toContain("w-36");
  });

  it("writes a newly chosen value and nothing for the chosen one", async () => {
    const onChange = vi.fn();
    render(() => <SelectMenu label="Host" items={items} value="win" onChange={onChange} />);
    const trigger = screen.getByRole("button", { name: "Host" });
    expect(trigger.textContent).toBe("Windows");
    expect(trigger.className).toContain("w-44");

    fireEvent.pointerDown(trigger, { button: 0, pointerType: "mouse" });
    const wsl = await screen.findByRole("option", { name: "WSL" });
    expect(screen.getByRole("option", { name: "Windows" }).querySelector("svg")).toBeTruthy();
    expect(wsl.querySelector("svg")).toBeNull();
    fireEvent.pointerUp(wsl, { button: 0, pointerType: "mouse" });
    fireEvent.click(wsl);
    expect(onChange).toHaveBeenCalledWith("wsl");
  });
});

describe("IconButton", () => {
  it("carries its label and runs its action", () => {
    const onclick = vi.fn();
    render(() => (
      <IconButton label="Refresh now" onclick={onclick}>
        <svg />
      </IconButton>
    ));
    const button = screen.getByRole("button", { name: "Refresh now" });
    expect(button.className).toBe("btn btn-ghost w-8 justify-center px-0");
    fireEvent.click(button);
    expect(onclick).toHaveBeenCalledTimes(1);
  });

  it("shows its tooltip on keyboard focus, and none while disabled", async () => {
    const [disabled, setDisabled] = createSignal(false);
    render(() => (
      <IconButton label="Refresh now" disabled={disabled()}>
        <svg />
      </IconButton>
    ));
    const button = screen.getByRole("button", { name: "Refresh now" });
    fireEvent.focus(button);
    const tip = await screen.findByRole("tooltip");
    expect(tip.textContent).toBe("Refresh now");
    expect(tip.className).toContain("tooltip");
    setDisabled(true);
    expect((button as HTMLButtonElement).disabled).toBe(true);
    await vi.waitFor(() => {
      const closing = screen.queryByRole("tooltip");
      expect(closing === null || closing.hasAttribute("data-closed")).toBe(true);
    });
    fireEvent.blur(button);
    fireEvent.focus(button);
    await new Promise((resolve) => setTimeout(resolve, 50));
    const reopened = screen.queryByRole("tooltip");
    expect(reopened === null || reopened.hasAttribute("data-closed")).toBe(true);
  });
});
