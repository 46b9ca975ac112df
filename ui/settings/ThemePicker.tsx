// The Appearance tab: the three theme choices with a small picture of each.
import { Monitor, Moon, Sun, type LucideIcon } from "lucide-react";
import { Button as AriaButton } from "react-aria-components";
import { cx, focusRingClass, useAppTheme, type ResolvedTheme, type ThemePreference } from "../foundation";

export interface ThemeColors {
  sidebar: string;
  editor: string;
  accent: string;
  text: string;
}

export interface ThemeOption {
  id: ThemePreference;
  label: string;
  description: string;
  /** Absent for "system", which shows a split picture. */
  colors?: ThemeColors;
  icon: LucideIcon;
}

export const themeOptions: readonly ThemeOption[] = [
  {
    id: "light",
    label: "Quvo Light",
    description: "Clean light workspace",
    colors: { sidebar: "#f0f0f0", editor: "#ffffff", accent: "#ff6c37", text: "#333333" },
    icon: Sun,
  },
  {
    id: "dark",
    label: "Quvo Dark",
    description: "Default dark workspace",
    colors: { sidebar: "#1a1a1a", editor: "#121212", accent: "#ff6c37", text: "#e8e8e8" },
    icon: Moon,
  },
  { id: "system", label: "System", description: "Follow device light or dark mode", icon: Monitor },
];

/** The words after "Currently using". */
export function currentThemeText(preference: ThemePreference, resolved: ResolvedTheme): string {
  if (preference === "system") return `System (${resolved})`;
  return preference === "dark" ? "Dark" : "Light";
}

/** A 56 × 40 picture of one theme. */
export function ThemePreview({ colors }: { colors: ThemeColors }) {
  const { sidebar, editor, accent, text } = colors;
  return (
    <svg width={56} height={40} viewBox="0 0 56 40" aria-hidden="true" className="shrink-0">
      <rect width={56} height={40} rx={4} fill={editor} />
      <rect width={14} height={40} fill={sidebar} />
      <rect width={56} height={2} fill={accent} />
      <rect x={18} y={10} width={22} height={1.5} fill={text} opacity={0.35} />
      <rect x={18} y={15} width={30} height={1.5} fill={text} opacity={0.22} />
      <rect x={18} y={22} width={18} height={1.5} fill={accent} opacity={0.85} />
      <rect x={18} y={27} width={26} height={1.5} fill={text} opacity={0.18} />
      <circle cx={7} cy={12} r={2} fill={accent} opacity={0.9} />
      <rect x={4} y={18} width={6} height={1} fill={text} opacity={0.12} />
      <rect x={4} y={22} width={6} height={1} fill={text} opacity={0.12} />
    </svg>
  );
}

/** The "system" choice: a dark half and a white half. */
function SplitPreview() {
  const half = (x: number, ground: string, line: string) => (
    <g>
      <rect x={x} width={28} height={40} fill={ground} />
      <rect x={x} width={28} height={2} fill="#ff6c37" />
      <rect x={x + 5} y={12} width={16} height={1.5} fill={line} opacity={0.5} />
      <rect x={x + 5} y={18} width={11} height={1.5} fill="#ff6c37" opacity={0.85} />
    </g>
  );
  return (
    <svg width={56} height={40} viewBox="0 0 56 40" aria-hidden="true" className="shrink-0 overflow-hidden rounded">
      {half(0, "#121212", "#e8e8e8")}
      {half(28, "#ffffff", "#333333")}
    </svg>
  );
}

export function ThemePicker() {
  const { preference, setPreference, resolvedTheme } = useAppTheme();
  return (
    <div className="flex flex-col gap-3">
      <div>
        <h3 className="text-[11px] font-semibold uppercase tracking-wider text-pm-muted">Appearance</h3>
        <p className="text-[13px] text-pm-text">
          Currently using <strong>{currentThemeText(preference, resolvedTheme)}</strong>.
        </p>
      </div>
      <div className="grid grid-cols-1 gap-2 sm:grid-cols-2">
        {themeOptions.map((option) => {
          const selected = option.id === preference;
          const Icon = option.icon;
          return (
            <AriaButton
              key={option.id}
              onPress={() => setPreference(option.id)}
              aria-pressed={selected}
              data-active={selected ? "true" : undefined}
              className={cx(
                "flex items-center gap-3 rounded-lg border p-3 text-left transition-colors",
                selected ? "border-pm-orange bg-primary-50" : "border-pm-border data-hovered:border-pm-border-strong",
                focusRingClass,
              )}
            >
              {option.colors ? <ThemePreview colors={option.colors} /> : <SplitPreview />}
              <Icon size={16} className="shrink-0 text-pm-orange" aria-hidden="true" />
              <span className="flex min-w-0 flex-col">
                <span className="text-[13px] font-semibold text-pm-text">{option.label}</span>
                <span className="text-[11px] text-pm-muted">{option.description}</span>
              </span>
            </AriaButton>
          );
        })}
      </div>
    </div>
  );
}
