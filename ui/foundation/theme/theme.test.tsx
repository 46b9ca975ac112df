import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { applyStoredTheme, readThemePreference, resolveTheme, THEME_KEY } from "./theme";
import { ThemeProvider, useAppTheme } from "./ThemeProvider";
import { ThemeMenuButton } from "./ThemeMenuButton";
import { currentAccentColor } from "../brand/accent";
import { BrandLogo } from "../brand/Brand";

/** A controllable "(prefers-color-scheme: dark)". */
function fakeSystemScheme(dark: boolean) {
  const listeners = new Set<() => void>();
  const query = {
    get matches() {
      return dark;
    },
    addEventListener: (_: string, fn: () => void) => listeners.add(fn),
    removeEventListener: (_: string, fn: () => void) => listeners.delete(fn),
  };
  window.matchMedia = vi.fn(() => query as unknown as MediaQueryList);
  return {
    listeners,
    set(next: boolean) {
      dark = next;
      act(() => listeners.forEach((fn) => fn()));
    },
  };
}

beforeEach(() => {
  localStorage.clear();
  document.documentElement.className = "";
  document.documentElement.removeAttribute("style");
});

test.each([
  [null, "system"],
  ["light", "light"],
  ["dark", "dark"],
  ["system", "system"],
  ["Dark", "system"],
  ["blue", "system"],
  ['"dark"', "system"],
])("stored %j reads as %s", (stored, expected) => {
  if (stored !== null) localStorage.setItem(THEME_KEY, stored);
  expect(readThemePreference()).toBe(expected);
});

test.each([
  ["light", true, "light"],
  ["dark", false, "dark"],
  ["system", true, "dark"],
  ["system", false, "light"],
] as const)("%s with a dark system %s resolves to %s", (preference, dark, expected) => {
  fakeSystemScheme(dark);
  expect(resolveTheme(preference)).toBe(expected);
});

test("applyStoredTheme sets the class and the colour scheme", () => {
  localStorage.setItem(THEME_KEY, "dark");
  applyStoredTheme();
  expect(document.documentElement).toHaveClass("dark");
  expect(document.documentElement.style.colorScheme).toBe("dark");
});

function Probe() {
  const { preference, resolvedTheme, setPreference } = useAppTheme();
  return (
    <button onClick={() => setPreference("light")}>
      {preference}/{resolvedTheme}
    </button>
  );
}

test("the system's appearance is followed only under 'system'", async () => {
  const system = fakeSystemScheme(false);
  render(
    <ThemeProvider>
      <Probe />
      <ThemeMenuButton />
    </ThemeProvider>,
  );
  expect(screen.getByText("system/light")).toBeInTheDocument();
  system.set(true);
  expect(screen.getByText("system/dark")).toBeInTheDocument();
  expect(document.documentElement).toHaveClass("dark");
  expect(screen.getByRole("button", { name: "Theme: System (dark)" })).toBeInTheDocument();
  expect(document.querySelector(".lucide-monitor")).not.toBeNull();

  await userEvent.click(screen.getByText("system/dark"));
  expect(localStorage.getItem(THEME_KEY)).toBe("light");
  expect(system.listeners.size).toBe(0);
  system.set(true);
  expect(screen.getByText("light/light")).toBeInTheDocument();
  expect(document.documentElement).not.toHaveClass("dark");
});

test("choosing in the theme menu stores and applies the preference", async () => {
  fakeSystemScheme(false);
  render(
    <ThemeProvider>
      <ThemeMenuButton />
    </ThemeProvider>,
  );
  await userEvent.click(screen.getByRole("button", { name: "Theme: System (light)" }));
  await userEvent.click(screen.getByRole("menuitemradio", { name: "Dark" }));
  expect(localStorage.getItem(THEME_KEY)).toBe("dark");
  expect(document.documentElement).toHaveClass("dark");
  expect(screen.getByRole("button", { name: "Theme: Dark (dark)" })).toBeInTheDocument();
});

test("useAppTheme outside the provider fails with its message", () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  expect(() => render(<Probe />)).toThrow("useAppTheme must be used within ThemeProvider");
  vi.restoreAllMocks();
});

test("currentAccentColor falls back when the property is empty", () => {
  expect(currentAccentColor()).toBe("#ff6c37");
  document.documentElement.style.setProperty("--pm-orange", " #123456 ");
  expect(currentAccentColor("#000")).toBe("#123456");
});

test("BrandLogo shows only the lines it is given", () => {
  const { container, rerender } = render(<BrandLogo showText={false} />);
  expect(container.querySelectorAll("span")).toHaveLength(0);
  expect(screen.getByAltText("Quvo")).toHaveAttribute("src", "/logo.png");
  rerender(<BrandLogo title="Quvo" />);
  expect(container.querySelectorAll("span")).toHaveLength(1);
});
