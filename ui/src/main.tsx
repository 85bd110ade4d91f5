import { render } from "solid-js/web";
import "./styles/index.css";
import { App } from "./shell/App";
import { startStore } from "./store";

const mount = document.getElementById("app");
if (mount) {
  render(() => <App />, mount);
  void startStore();
}
