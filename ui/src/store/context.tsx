// Components reach the store through this context, so a test can hand them a store of its own.
import { createContext, useContext, type ParentProps } from "solid-js";
import type { UiStoreApi } from "./create-store";

const StoreContext = createContext<UiStoreApi>();

export function StoreProvider(props: ParentProps<{ value: UiStoreApi }>) {
  return <StoreContext.Provider value={props.value}>{props.children}</StoreContext.Provider>;
}

export function useStore(): UiStoreApi {
  const api = useContext(StoreContext);
  if (!api) throw new Error("useStore needs a StoreProvider above it");
  return api;
}
