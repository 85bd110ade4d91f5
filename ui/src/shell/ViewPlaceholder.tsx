import type { ViewKey } from "../store";

/** Stands in the content box for a view that is not built yet. */
export function ViewPlaceholder(props: { view: ViewKey }) {
  return <div data-view={props.view} />;
}
