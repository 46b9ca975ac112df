import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";

// The build-time settings come from the native build's CMake cache (build/build_settings.json),
// so both halves of the program share one source. Missing file: every setting is empty.
export type BuildSettings = Record<string, string>;

export function readBuildSettings(): BuildSettings {
  const file = process.env.QUVO_BUILD_SETTINGS ?? resolve(__dirname, "../build/build_settings.json");
  if (!existsSync(file)) return {};
  return JSON.parse(readFileSync(file, "utf8")) as BuildSettings;
}
