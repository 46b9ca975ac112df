// The theme preference and its resolution. The class "dark" on the root element selects the
// dark palette; applyStoredTheme runs before the first render so the first frame is right.
import { browserStorage, readKey, writeKey } from "../app-settings/localStore";

export type ThemePreference = "light" | "dark" | "system";
export type ResolvedTheme = "light" | "dark";

export const THEME_KEY = "quvo-theme";
export const DARK_QUERY = "(prefers-color-scheme: dark)";

export function isThemePreference(value: unknown): value is ThemePreference {
  return value === "light" || value === "dark" || value === "system";
}

/** The stored preference when it is exactly one of the three texts, else "system". */
export function readThemePreference(): ThemePreference {
  const value = readKey(browserStorage(), THEME_KEY);
  return isThemePreference(value) ? value : "system";
}

/** Stores the bare text; a storage error is ignored (the choice still applies for this run). */
export function writeThemePreference(preference: ThemePreference): void {
  writeKey(browserStorage(), THEME_KEY, preference);
}

export function systemPrefersDark(): boolean {
  try {
    return (
      typeof window !== "undefined" && typeof window.matchMedia === "function" && window.matchMedia(DARK_QUERY).matches
    );
  } catch {
    return false;
  }
}

export function resolveTheme(preference: ThemePreference): ResolvedTheme {
  if (preference !== "system") return preference;
  return systemPrefersDark() ? "dark" : "light";
}

export function applyResolvedTheme(theme: ResolvedTheme): void {
  if (typeof document === "undefined") return;
  const root = document.documentElement;
  root.classList.toggle("dark", theme === "dark");
  root.style.colorScheme = theme;
}

export function applyStoredTheme(): void {
  applyResolvedTheme(resolveTheme(readThemePreference()));
}

/** The menu label of a preference. */
export const themePreferenceLabel: Record<ThemePreference, string> = {
  light: "Light",
  dark: "Dark",
  system: "System",
};
