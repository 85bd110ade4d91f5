import { createMemo } from "solid-js";
import { Select } from "@kobalte/core/select";
import Check from "lucide-solid/icons/check";
import ChevronDown from "lucide-solid/icons/chevron-down";

export interface SelectItem {
  value: string;
  label: string;
}

export interface SelectMenuProps {
  items: readonly SelectItem[];
  label: string;
  value?: string;
  onChange?: (value: string) => void;
  width?: string;
}

/** Same values with the same labels, in the same order. */
export function sameItems(a: readonly SelectItem[], b: readonly SelectItem[]): boolean {
  return a.length === b.length && a.every((item, i) => item.value === b[i]?.value && item.label === b[i]?.label);
}

/** A single-choice select; choosing the chosen item only closes the list. */
export function SelectMenu(props: SelectMenuProps) {
  // The kit reads its options and value many times while it is made: one copy, one lookup. The
  // copy is kept while the items stay the same, so a refresh that brings the same choices as fresh
  // objects leaves an open list, its options and the one that holds the focus as they are.
  const options = createMemo(() => [...props.items], undefined, { equals: sameItems });
  const chosen = createMemo(() => options().find((item) => item.value === (props.value ?? "")) ?? null);
  const shown = () => chosen() ?? options()[0] ?? null;
  return (
    <Select<SelectItem>
      options={options()}
      optionValue="value"
      optionTextValue="label"
      value={chosen()}
      onChange={(item) => {
        if (item && item.value !== (props.value ?? "")) props.onChange?.(item.value);
      }}
      disallowEmptySelection
      gutter={6}
      itemComponent={(itemProps) => (
        <Select.Item item={itemProps.item} class="menu-item">
          <Select.ItemLabel class="min-w-0 flex-1 truncate">{itemProps.item.rawValue.label}</Select.ItemLabel>
          <Select.ItemIndicator class="ml-auto">
            <Check size={14} class="text-blue-900" />
          </Select.ItemIndicator>
        </Select.Item>
      )}
    >
      <Select.Trigger
        class={`input flex cursor-default items-center justify-between gap-2 ${props.width ?? "w-44"}`}
        aria-label={props.label}
      >
        <span class="min-w-0 truncate">{shown()?.label ?? ""}</span>
        <Select.Icon class="shrink-0">
          <ChevronDown size={14} class="text-gray-700" />
        </Select.Icon>
      </Select.Trigger>
      <Select.Portal>
        <Select.Content class="popover z-50 min-w-[var(--kb-popper-anchor-width)]">
          <Select.Listbox class="max-h-80 overflow-y-auto p-1" />
        </Select.Content>
      </Select.Portal>
    </Select>
  );
}
