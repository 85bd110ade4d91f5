/** Whether a key press opens the palette: Ctrl or Meta with K anywhere, "/" outside text fields. */
export function opensPalette(event: KeyboardEvent): boolean {
  if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "k") return true;
  if (event.key === "/") {
    const target = event.target;
    return !(target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement);
  }
  return false;
}
