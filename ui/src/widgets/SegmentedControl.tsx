import { Show } from "solid-js";
import { ToggleGroup } from "@kobalte/core/toggle-group";
import { Keyed } from "./Keyed";

export interface SegmentItem {
  value: string;
  label: string;
  count?: number;
  tone?: string;
}

export interface SegmentedControlProps {
  items: readonly SegmentItem[];
  label: string;
  value?: string;
  /** The chosen item's value, or the empty text when the chosen item is pressed again. */
  onChange?: (value: string) => void;
}

export function SegmentedControl(props: SegmentedControlProps) {
  const chosen = () => props.value ?? "";
  return (
    <ToggleGroup
      class="segmented"
      orientation="horizontal"
      aria-label={props.label}
      value={chosen()}
      onChange={(value) => props.onChange?.(value ?? "")}
    >
      {/* a toggle per value: new counts change its text, not the element that may hold the focus */}
      <Keyed each={props.items} by={(item) => item.value}>
        {(item) => (
          <ToggleGroup.Item value={item().value} class="seg-item" data-state={chosen() === item().value ? "on" : "off"}>
            {item().label}
            <Show when={item().count !== undefined}>
              <span class={`tabular ${item().tone ?? "text-gray-700"}`}>{item().count}</span>
            </Show>
          </ToggleGroup.Item>
        )}
      </Keyed>
    </ToggleGroup>
  );
}
