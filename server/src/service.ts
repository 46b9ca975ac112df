import { randomBytes } from "node:crypto";
import { chmodSync, existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { FastifyInstance } from "fastify";
import type { ServiceContext, ServiceSettings } from "./context.ts";
import { createControlApp } from "./control/server.ts";
import { mayHearChannel } from "./data/access.ts";
import { TreeCache } from "./data/tree-cache.ts";
import { dropHeldProjects } from "./data/heldProjects.ts";
import { openDatabase } from "./db/database.ts";
import { privateDataDir, privateDatabaseFiles } from "./db/privateFiles.ts";
import { Faults } from "./faults.ts";
import { createHttpApp } from "./http/app.ts";
import { Journal } from "./journal.ts";
import { RealtimeServer } from "./realtime/server.ts";
import { broadcastingRoutes } from "./routes/broadcasting.ts";
import { exampleRoutes } from "./routes/examples.ts";
import { folderRoutes } from "./routes/folders.ts";
import { importRoutes } from "./routes/import.ts";
import { invitationRoutes } from "./routes/invitations.ts";
import { projectRoutes } from "./routes/projects.ts";
import { releaseRoutes } from "./routes/releases.ts";
import { requestRoutes } from "./routes/requests.ts";
import { sessionRoutes } from "./routes/session.ts";
import { workspaceRoutes } from "./routes/workspaces.ts";
import { seedIfEmpty } from "./seed.ts";
import { type ServiceLimits, defaultLimits } from "./limits.ts";
import { type CodePolicy, SignInCodes, codePolicyOf } from "./signin/codes.ts";
import { type LocalTls, ensureLocalTls } from "./tls/local-ca.ts";

export const DEFAULT_APP_KEY = "quvolocalrealtimekey";
export const API_PREFIX = "/api/users";

export interface ServiceOptions {
  dataDir: string;
  dbFile?: string; // default <dataDir>/quvo.sqlite3; ":memory:" for a throwaway database
  tlsDir?: string; // default <dataDir>/tls
  host?: string;
  port?: number; // 0 picks a free port
  controlPort?: number | null; // the control interface listens only when this is set
  appKey?: string;
  appSecret?: string; // default: made once and kept in <dataDir>/app-secret
  releasesFile?: string | null;
  releasesDir?: string | null; // default <dataDir>/releases
  bodyLimit?: number;
  allowedOrigins?: string[];
  seed?: boolean;
  limits?: Partial<ServiceLimits>;
  codePolicy?: Partial<CodePolicy>; // over what `limits` gives
  onCode?: (mobile: string, code: string) => void;
  activityTimeoutS?: number;
  pongTimeoutMs?: number;
  sendBufferLimit?: number;
}

export interface RunningService {
  baseUrl: string; // https://localhost:<port>/api/users
  origin: string;
  port: number;
  controlUrl: string | null;
  tls: LocalTls;
  ctx: ServiceContext;
  realtime: RealtimeServer;
  close(): Promise<void>;
}

// The realtime secret never ships in a build: it is made at set-up and kept beside the data.
function appSecretIn(dataDir: string): string {
  const file = join(dataDir, "app-secret");
  if (existsSync(file)) return readFileSync(file, "utf8").trim();
  const secret = randomBytes(32).toString("hex");
  writeFileSync(file, secret, { mode: 0o600 });
  chmodSync(file, 0o600);
  return secret;
}

export async function startService(options: ServiceOptions): Promise<RunningService> {
  privateDataDir(options.dataDir);
  const limits: ServiceLimits = { ...defaultLimits, ...options.limits };
  const tls = ensureLocalTls(options.tlsDir ?? join(options.dataDir, "tls"));
  const dbFile = options.dbFile ?? join(options.dataDir, "quvo.sqlite3");
  privateDatabaseFiles(dbFile);
  const db = openDatabase(dbFile);
  privateDatabaseFiles(dbFile);
  dropHeldProjects(db); // imports cut off by the last stop
  const settings: ServiceSettings = {
    appKey: options.appKey ?? DEFAULT_APP_KEY,
    appSecret: options.appSecret ?? appSecretIn(options.dataDir),
    releasesFile: options.releasesFile === undefined ? join(options.dataDir, "releases.json") : options.releasesFile,
    releasesDir: options.releasesDir === undefined ? join(options.dataDir, "releases") : options.releasesDir,
    bodyLimit: options.bodyLimit ?? 8 * 1024 * 1024,
    allowedOrigins: options.allowedOrigins ?? ["quvo://localhost"],
  };
  // Only the control interface reads the journal: without it, keeping broadcasts would only grow memory.
  const controlPort = options.controlPort ?? null;
  const controlled = controlPort !== null;
  const journal = new Journal(controlled ? undefined : 0);
  const realtime = new RealtimeServer({
    appKey: settings.appKey,
    appSecret: settings.appSecret,
    journal,
    mayHear: (grant, channel) => mayHearChannel(db, grant, channel),
    activityTimeoutS: options.activityTimeoutS,
    pongTimeoutMs: options.pongTimeoutMs,
    sendBufferLimit: options.sendBufferLimit,
    limits,
  });
  const codes = new SignInCodes(db, { ...codePolicyOf(limits), ...options.codePolicy }, options.onCode ?? (() => {}));
  const ctx: ServiceContext = {
    db,
    publisher: realtime,
    journal,
    faults: new Faults(),
    codes,
    settings,
    trees: new TreeCache(),
  };
  if (options.seed !== false) seedIfEmpty(db);

  const app = createHttpApp(ctx, { https: { key: tls.key, cert: tls.cert }, limits });
  app.register(
    async (api) => {
      sessionRoutes(api, ctx);
      workspaceRoutes(api, ctx);
      invitationRoutes(api, ctx);
      projectRoutes(api, ctx);
      folderRoutes(api, ctx);
      requestRoutes(api, ctx);
      exampleRoutes(api, ctx);
      importRoutes(api, ctx);
      broadcastingRoutes(api, ctx);
    },
    { prefix: API_PREFIX },
  );
  // The channel authorisation is also reachable beside the REST base, as realtime clients expect.
  app.register(async (root) => broadcastingRoutes(root, ctx));
  app.register(async (root) => releaseRoutes(root, settings.releasesDir));
  await app.ready();
  realtime.attach(app.server);

  const host = options.host ?? "127.0.0.1";
  await app.listen({ host, port: options.port ?? 0 });
  const port = (app.server.address() as { port: number }).port;

  let control: FastifyInstance | null = null;
  let controlUrl: string | null = null;
  if (controlled) {
    control = createControlApp(ctx, realtime);
    await control.listen({ host: "127.0.0.1", port: controlPort });
    controlUrl = `http://127.0.0.1:${(control.server.address() as { port: number }).port}`;
  }

  const origin = `https://localhost:${port}`;
  return {
    baseUrl: `${origin}${API_PREFIX}`,
    origin,
    port,
    controlUrl,
    tls,
    ctx,
    realtime,
    close: async () => {
      realtime.close();
      await control?.close();
      await app.close();
      db.close();
    },
  };
}
