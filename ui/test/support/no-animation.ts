// jsdom reports no animation name at all, which the kit's presence reads as an animation still
// running, so a closed dialog would never leave the page. Browsers report "none" without one.
export function withoutAnimations(): void {
  const style = document.createElement("style");
  style.textContent = "* { animation-name: none; }";
  document.head.append(style);
}
