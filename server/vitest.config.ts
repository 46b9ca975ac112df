import { mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { defineConfig } from "vitest/config";
import { ensureLocalTls } from "./src/tls/local-ca.ts";

// One local authority for the whole run, made before the test processes start so that they
// trust it from their first connection (Node reads NODE_EXTRA_CA_CERTS at start-up only).
const tlsDir = join(tmpdir(), `quvo-service-test-tls-${process.pid}`);
mkdirSync(tlsDir, { recursive: true, mode: 0o700 });
const tls = ensureLocalTls(tlsDir);
process.env.NODE_EXTRA_CA_CERTS = tls.caFile;
process.env.QUVO_TEST_TLS_DIR = tlsDir;

// A slower machine stretches every timeout by QUVO_TIME_SCALE (`make test TIME_SCALE=...`).
const timeScale = Number(process.env.QUVO_TIME_SCALE) > 0 ? Number(process.env.QUVO_TIME_SCALE) : 1;

export default defineConfig({
  test: {
    pool: "forks",
    include: ["test/**/*.test.ts"],
    testTimeout: 20_000 * timeScale,
    hookTimeout: 30_000 * timeScale,
  },
});
