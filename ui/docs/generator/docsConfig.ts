// The settings of one documentation export, their defaults and the accent swatches offered.

export interface DocsConfig {
  projectName: string;
  tagline: string;
  /** At most three characters; the first, upper-cased, is the brand letter without an image. */
  logoText: string;
  /** An image as a data URL, or empty. */
  logoFile: string;
  /** "#rrggbb". */
  accentColor: string;
  baseUrl: string;
  heroTitle: string;
  heroDescription: string;
  showLiveTest: boolean;
  showIntro: boolean;
  showEndpoints: boolean;
  showEnvVars: boolean;
  showAuth: boolean;
}

export const defaultDocsConfig: Readonly<DocsConfig> = Object.freeze({
  projectName: "API Documentation",
  tagline: "REST API v1.0",
  logoText: "A",
  logoFile: "",
  accentColor: "#ff6200",
  baseUrl: "",
  heroTitle: "The API docs your team deserves",
  heroDescription: "Interactive, customizable documentation from your API collection.",
  showLiveTest: false,
  showIntro: true,
  showEndpoints: true,
  showEnvVars: true,
  showAuth: true,
});

export const docsAccentSwatches = [
  "#ff6200",
  "#3b82f6",
  "#10b981",
  "#8b5cf6",
  "#ef4444",
  "#f59e0b",
  "#ec4899",
  "#06b6d4",
] as const;
