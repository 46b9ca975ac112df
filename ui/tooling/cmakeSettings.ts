import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";

// For the bundler only: the raw build-time settings from the native build's CMake cache
// (build/build_settings.json), so both halves of the program share one source. Missing file:
// every setting is empty. The page reads them typed through ui/foundation/buildSettings.ts.
export type CmakeSettings = Record<string, string>;

export function readCmakeSettings(): CmakeSettings {
  const file = process.env.QUVO_BUILD_SETTINGS ?? resolve(__dirname, "../../build/build_settings.json");
  if (!existsSync(file)) return {};
  return JSON.parse(readFileSync(file, "utf8")) as CmakeSettings;
}
