import { createEffect, createSignal, type JSX } from "solid-js";
import { Tooltip } from "@kobalte/core/tooltip";

export interface IconButtonProps {
  label: string;
  onclick?: () => void;
  disabled?: boolean;
  children: JSX.Element;
}

/** A square ghost button whose label is its accessible name and its tooltip. */
export function IconButton(props: IconButtonProps) {
  // Always controlled: left uncontrolled while enabled, the kit would bring back the open state
  // it had when the button was disabled (a disabled button gets no pointer-leave).
  const [open, setOpen] = createSignal(false);
  createEffect(() => {
    if (props.disabled) setOpen(false);
  });
  return (
    <Tooltip
      openDelay={400}
      placement="top"
      gutter={6}
      disabled={props.disabled === true}
      open={open() && !props.disabled}
      onOpenChange={(next) => setOpen(next && !props.disabled)}
    >
      <Tooltip.Trigger
        as="button"
        type="button"
        class="btn btn-ghost w-8 justify-center px-0"
        aria-label={props.label}
        disabled={props.disabled === true}
        onClick={() => props.onclick?.()}
      >
        {props.children}
      </Tooltip.Trigger>
      <Tooltip.Portal>
        <Tooltip.Content class="tooltip">{props.label}</Tooltip.Content>
      </Tooltip.Portal>
    </Tooltip>
  );
}
