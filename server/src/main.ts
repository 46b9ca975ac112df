import { homedir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { limitsFromEnv } from "./limits.ts";
import { DEMO_MOBILE } from "./seed.ts";
import { startService } from "./service.ts";

// Flags win over the environment; the defaults are what `make run` and the program's default
// build agree on.
const { values } = parseArgs({
  options: {
    port: { type: "string" },
    "data-dir": { type: "string" },
    "control-port": { type: "string" },
    "releases-file": { type: "string" },
    mode: { type: "string" },
  },
});

const env = process.env;
const dataHome = env.XDG_DATA_HOME || join(homedir(), ".local", "share");
const mode = values.mode ?? env.QUVO_SERVICE_MODE ?? "run";
if (mode !== "run" && mode !== "test") {
  console.error(`quvo-service: unknown mode ${mode} (run or test)`);
  process.exit(2);
}
const port = Number(values.port ?? env.QUVO_SERVICE_PORT ?? 47443);
const controlFlag = values["control-port"] ?? env.QUVO_SERVICE_CONTROL_PORT;
if (mode === "run" && controlFlag) {
  console.error("quvo-service: the control interface is for tests only (--mode test)");
  process.exit(2);
}

const limits = limitsFromEnv(env);
if (!limits.ok) {
  console.error(`quvo-service: ${limits.error}`);
  process.exit(2);
}

const service = await startService({
  limits: limits.limits,
  dataDir: values["data-dir"] ?? env.QUVO_SERVICE_DATA_DIR ?? join(dataHome, "quvo-service"),
  port,
  controlPort: controlFlag ? Number(controlFlag) : null,
  releasesFile: values["releases-file"] ?? env.QUVO_SERVICE_RELEASES,
  onCode:
    mode === "run" ? (mobile, code) => console.log(`quvo-service: sign-in code for ${mobile}: ${code}`) : undefined,
});

console.log(
  `quvo-service: listening on ${service.baseUrl} (realtime wss://localhost:${service.port}/app/${service.ctx.settings.appKey})`,
);
if (mode === "run") {
  console.log(
    `quvo-service: sign in with the demo number ${DEMO_MOBILE}; each sign-in code appears here when it is asked for.`,
  );
} else {
  console.log(`quvo-service: certificate authority ${service.tls.caFile}`);
  if (service.controlUrl) console.log(`quvo-service: control interface on ${service.controlUrl}`);
}

const stop = async () => {
  await service.close();
  process.exit(0);
};
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
