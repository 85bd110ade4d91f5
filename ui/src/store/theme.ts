import type { Theme } from "./types";

export const themeKey = "vorna.theme";

/** The stored choice; anything but "light" or "dark", or a storage that throws, reads as "auto". */
export function readStoredTheme(storage: () => Storage | null | undefined): Theme {
  try {
    const value = storage()?.getItem(themeKey);
    return value === "light" || value === "dark" ? value : "auto";
  } catch {
    return "auto";
  }
}

export function writeStoredTheme(storage: () => Storage | null | undefined, theme: Theme): void {
  try {
    storage()?.setItem(themeKey, theme);
  } catch {
    // The choice still holds until the page loads again.
  }
}

export function applyThemeTo(root: HTMLElement, theme: Theme): void {
  if (theme === "light" || theme === "dark") root.setAttribute("data-theme", theme);
  else root.removeAttribute("data-theme");
}
