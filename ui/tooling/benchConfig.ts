// The interface's benchmarks (bench/ui/*.bench.ts) run under the interface's own bundler
// settings and packages. Run: `make bench`, or `cd ui && npx vitest run --config tooling/benchConfig.ts`.
import { resolve } from "node:path";
import { defineConfig, mergeConfig } from "vitest/config";
import uiConfig from "../vite.config";

export default mergeConfig(
  uiConfig,
  defineConfig({
    test: {
      dir: resolve(__dirname, "../../bench/ui"),
      include: ["**/*.bench.ts"],
      environment: "node",
      setupFiles: [],
      testTimeout: 120_000,
    },
  }),
);
