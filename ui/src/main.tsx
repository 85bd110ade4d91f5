import { render } from "solid-js/web";
import "./styles/index.css";
import { App } from "./shell/App";
import { preloadLazyParts } from "./shell/lazy-parts";
import { createPageStore, StoreProvider } from "./store";

const mount = document.getElementById("app");
if (mount) {
  const page = createPageStore();
  render(
    () => (
      <StoreProvider value={page}>
        <App />
      </StoreProvider>
    ),
    mount,
  );
  void page.startStore();
  // After the first frame, so the chunks do not hold up the first paint; a hidden page gets no
  // frames, and has no paint to hold up.
  const preload = () => void preloadLazyParts();
  if (document.visibilityState === "visible") requestAnimationFrame(() => setTimeout(preload));
  else setTimeout(preload);
}
