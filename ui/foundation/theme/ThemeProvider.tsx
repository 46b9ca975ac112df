import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import { Toaster } from "sonner";
import {
  DARK_QUERY,
  applyResolvedTheme,
  readThemePreference,
  resolveTheme,
  writeThemePreference,
  type ResolvedTheme,
  type ThemePreference,
} from "./theme";

export interface AppThemeContext {
  preference: ThemePreference;
  setPreference(preference: ThemePreference): void;
  resolvedTheme: ResolvedTheme;
}

const ThemeContext = createContext<AppThemeContext | null>(null);

/** Toasts sit at the top centre for 2 seconds, in the colours of the shown theme, line breaks kept. */
const toastColours: Record<ResolvedTheme, { background: string; color: string }> = {
  light: { background: "#ffffff", color: "rgb(24 24 27)" },
  dark: { background: "#181825", color: "rgb(244 244 245)" },
};

export function ThemeProvider({ children }: { children: ReactNode }) {
  const [preference, setPreferenceState] = useState<ThemePreference>(readThemePreference);
  const [resolvedTheme, setResolvedTheme] = useState<ResolvedTheme>(() => resolveTheme(preference));

  useEffect(() => {
    const apply = () => {
      const theme = resolveTheme(preference);
      applyResolvedTheme(theme);
      setResolvedTheme(theme);
    };
    apply();
    if (preference !== "system" || typeof window.matchMedia !== "function") return;
    const query = window.matchMedia(DARK_QUERY);
    query.addEventListener("change", apply);
    return () => query.removeEventListener("change", apply);
  }, [preference]);

  const setPreference = useCallback((next: ThemePreference) => {
    writeThemePreference(next);
    setPreferenceState(next);
  }, []);

  const value = useMemo(
    () => ({ preference, setPreference, resolvedTheme }),
    [preference, setPreference, resolvedTheme],
  );

  return (
    <ThemeContext.Provider value={value}>
      {children}
      <Toaster
        position="top-center"
        duration={2000}
        theme={resolvedTheme}
        toastOptions={{
          // Texts such as a list of the service's errors keep their line breaks.
          style: {
            ...toastColours[resolvedTheme],
            overflowWrap: "anywhere",
            whiteSpace: "pre-line",
            borderRadius: "0.75rem",
          },
        }}
      />
    </ThemeContext.Provider>
  );
}

export function useAppTheme(): AppThemeContext {
  const context = useContext(ThemeContext);
  if (!context) throw new Error("useAppTheme must be used within ThemeProvider");
  return context;
}
