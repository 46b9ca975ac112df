// The page's accent colours. Only "#rrggbb" reaches the page's style sheet: anything else
// (which the export page never produces) falls back to the default accent.

export const DEFAULT_DOCS_ACCENT = "#ff6200";

const HEX_COLOUR = /^#[0-9a-fA-F]{6}$/;

export function isHexColour(value: string): boolean {
  return HEX_COLOUR.test(value);
}

/** The accent as written into the page: the given "#rrggbb", else the default. */
export function docsAccent(accentColor: string): string {
  return isHexColour(accentColor) ? accentColor : DEFAULT_DOCS_ACCENT;
}

/** Each channel moved by amount and clamped to 0..255; "#rrggbb" in, lower-case "#rrggbb" out. */
export function accentShade(colour: string, amount: number): string {
  const hex = docsAccent(colour).slice(1);
  let out = "#";
  for (let i = 0; i < 6; i += 2) {
    const channel = Math.min(255, Math.max(0, parseInt(hex.slice(i, i + 2), 16) + amount));
    out += channel.toString(16).padStart(2, "0");
  }
  return out;
}

export interface DocsAccents {
  accent: string;
  light: string;
  /** Alpha 0x10 and 0x30. */
  soft: string;
  border: string;
}

export function docsAccents(accentColor: string): DocsAccents {
  const accent = docsAccent(accentColor);
  return { accent, light: accentShade(accent, 26), soft: `${accent}10`, border: `${accent}30` };
}
