// The interface's benchmarks run in the interface's own set-up (its packages, settings and
// test environment), on files of bench/ui only. Run from ui/:
//   npx vitest run --config ../bench/ui/vitest.config.mts
// (No package is imported here: this folder has none; the interface's config brings them.)
import { fileURLToPath } from "node:url";
import base from "../../ui/vite.config";

const here = fileURLToPath(new URL(".", import.meta.url));

export default {
  ...base,
  test: { ...base.test, dir: here, include: ["*.bench-run.ts"], testTimeout: 600_000 },
};
