import { render } from "solid-js/web";
import "./styles/index.css";
import { App } from "./shell/App";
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
}
