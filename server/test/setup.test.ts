import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import Database from "better-sqlite3";
import { openDatabase } from "../src/db/database.ts";
import { migrations } from "../src/db/migrations.ts";
import { DEMO_MOBILE } from "../src/seed.ts";
import { startService } from "../src/service.ts";
import { ensureLocalTls } from "../src/tls/local-ca.ts";
import { call, control } from "./harness.ts";

const dirs: string[] = [];
const fresh = () => {
  const d = mkdtempSync(join(tmpdir(), "quvo-setup-test-"));
  dirs.push(d);
  return d;
};
afterAll(() => dirs.forEach((d) => rmSync(d, { recursive: true, force: true })));
const mode = (file: string) => statSync(file).mode & 0o777;

describe("local certificate authority", () => {
  it("makes a CA and a localhost certificate it signed, keys 0600, and keeps them on the next start", () => {
    const dir = join(fresh(), "tls");
    const tls = ensureLocalTls(dir);
    expect(mode(dir)).toBe(0o700);
    expect(mode(join(dir, "ca.key"))).toBe(0o600);
    expect(mode(tls.keyFile)).toBe(0o600);
    expect(
      execFileSync("openssl", [
        "verify",
        "-CAfile",
        tls.caFile,
        "-verify_hostname",
        "localhost",
        tls.certFile,
      ]).toString(),
    ).toContain("OK");
    const text = execFileSync("openssl", [
      "x509",
      "-in",
      tls.certFile,
      "-noout",
      "-ext",
      "subjectAltName,basicConstraints",
    ]).toString();
    expect(text).toMatch(/DNS:localhost/);
    expect(text).toMatch(/CA:FALSE/);
    // A certificate for any other name, even one the authority signed, does not verify.
    const work = fresh();
    const key = join(work, "k.pem");
    const csr = join(work, "c.csr");
    const ext = join(work, "ext.cnf");
    const cert = join(work, "c.pem");
    execFileSync(
      "openssl",
      [
        "req",
        "-new",
        "-newkey",
        "ec",
        "-pkeyopt",
        "ec_paramgen_curve:P-256",
        "-nodes",
        "-keyout",
        key,
        "-subj",
        "/CN=bank.example",
        "-out",
        csr,
      ],
      { stdio: "pipe" },
    );
    writeFileSync(ext, "subjectAltName=DNS:bank.example\n");
    execFileSync(
      "openssl",
      [
        "x509",
        "-req",
        "-in",
        csr,
        "-CA",
        tls.caFile,
        "-CAkey",
        join(dir, "ca.key"),
        "-CAcreateserial",
        "-CAserial",
        join(work, "s"),
        "-extfile",
        ext,
        "-out",
        cert,
      ],
      { stdio: "pipe" },
    );
    const verdict = spawnSync("openssl", ["verify", "-CAfile", tls.caFile, cert], { encoding: "utf8" });
    expect(verdict.status).not.toBe(0);
    expect(verdict.stdout + verdict.stderr).toMatch(/permitted subtree violation/);
    const ca = readFileSync(tls.caFile, "utf8");
    expect(readFileSync(ensureLocalTls(dir).caFile, "utf8")).toBe(ca);
  });
});

describe("first run", () => {
  it("opens a WAL database, seeds a demo workspace once, and keeps its secret private", async () => {
    const dataDir = fresh();
    const codes: string[] = [];
    // The run's shared authority: this process trusts only that one.
    const options = {
      dataDir,
      tlsDir: process.env.QUVO_TEST_TLS_DIR,
      port: 0,
      controlPort: 0,
      onCode: (_m: string, c: string) => codes.push(c),
    };
    let service = await startService(options);
    try {
      expect(service.ctx.db.pragma("journal_mode", { simple: true })).toBe("wal");
      expect(mode(join(dataDir, "app-secret"))).toBe(0o600);
      await call(service, "POST", "/login", { body: { mobile: DEMO_MOBILE, step: 1 } });
      expect(codes).toEqual([(await control(service, "GET", `/codes/${DEMO_MOBILE}`)).code]);
      const signed = await call(service, "POST", "/login", { body: { mobile: DEMO_MOBILE, step: 2, code: codes[0] } });
      expect(signed.body.data.is_new).toBe(false);
      const token = signed.body.data.token;
      const [ws] = (await call(service, "GET", "/workspaces", { token })).body.data.workspaces;
      const tree = (await call(service, "GET", `/workspaces/${ws.id}`, { token })).body.data;
      expect(tree.projects).toHaveLength(2);
      const requests: any[] = [];
      let depth = 0;
      const walk = (f: any, d: number) => {
        depth = Math.max(depth, d);
        requests.push(...f.requests);
        f.children.forEach((c: any) => walk(c, d + 1));
      };
      tree.projects.forEach((p: any) => p.folders.forEach((f: any) => walk(f, 1)));
      expect(depth).toBeGreaterThanOrEqual(3);
      expect(new Set(requests.map((r) => r.body_type))).toEqual(
        new Set(["none", "json", "multipart_form", "form_url_encoded"]),
      );
      expect(new Set(requests.map((r) => r.auth_type))).toEqual(new Set(["", "bearer_token", "basic_auth", "api_key"]));
      expect(requests.some((r) => r.examples.length > 0)).toBe(true);
      expect(tree.projects.every((p: any) => p.environments.length > 0)).toBe(true);
    } finally {
      await service.close();
    }
    service = await startService(options);
    try {
      expect((service.ctx.db.prepare("SELECT COUNT(*) AS n FROM workspaces").get() as { n: number }).n).toBe(1);
    } finally {
      await service.close();
    }
  });
});

describe("a data file of the first schema", () => {
  // The first schema handed the highest id out again after its row was deleted.
  const firstSchemaFile = () => {
    const file = join(fresh(), "quvo.sqlite3");
    const old = new Database(file);
    old.exec(migrations[0] as string);
    old.pragma("user_version = 1");
    const at = "2024-01-01T00:00:00.000Z";
    old.exec(`
      INSERT INTO members (id, mobile, name, created_at) VALUES (1, '0911', 'Ann', '${at}'), (2, '0922', 'Bo', '${at}');
      INSERT INTO sessions (member_id, token_hash, created_at) VALUES (1, 'h1', '${at}');
      INSERT INTO workspaces (id, owner_id, name, slug, created_at, updated_at) VALUES (1, 1, 'Kept', 'kept', '${at}', '${at}'), (2, 1, 'Top', 'top', '${at}', '${at}');
      INSERT INTO invitations (workspace_id, inviter_id, mobile, status, created_at) VALUES (2, 1, '0922', 'accepted', '${at}');
      INSERT INTO projects (id, workspace_id, name, created_at, updated_at) VALUES (5, 2, 'Shop', '${at}', '${at}');
      INSERT INTO folders (id, project_id, parent_id, name, created_at, updated_at) VALUES (7, 5, NULL, 'Root', '${at}', '${at}'), (8, 5, 7, 'Child', '${at}', '${at}');
      INSERT INTO requests (id, folder_id, name, body, created_at, updated_at) VALUES (9, 8, 'Get', '{"a":1}', '${at}', '${at}');
      INSERT INTO examples (request_id, name, created_at, updated_at) VALUES (9, 'Ok', '${at}', '${at}');
      INSERT INTO environments (project_id, name, value, created_at, updated_at) VALUES (5, 'host', 'api.test', '${at}', '${at}');
    `);
    old.close();
    return file;
  };
  const count = (db: Database.Database, table: string) =>
    (db.prepare(`SELECT COUNT(*) AS n FROM ${table}`).get() as { n: number }).n;

  it("keeps every row and reference, and from then on never hands an id out twice", () => {
    const db = openDatabase(firstSchemaFile());
    try {
      expect(db.pragma("user_version", { simple: true })).toBe(migrations.length);
      expect(db.prepare("SELECT name FROM requests WHERE id = 9 AND folder_id = 8").get()).toEqual({ name: "Get" });
      expect(
        [
          "members",
          "sessions",
          "workspaces",
          "invitations",
          "projects",
          "folders",
          "requests",
          "examples",
          "environments",
        ].map((t) => count(db, t)),
      ).toEqual([2, 1, 2, 1, 1, 2, 1, 1, 1]);
      expect(db.prepare("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'requests'").all()).toEqual(
        [{ name: "requests_folder" }],
      );
      // References still hold and still cascade.
      expect(() =>
        db.prepare("INSERT INTO projects (workspace_id, name, created_at, updated_at) VALUES (99, 'x', '', '')").run(),
      ).toThrow(/FOREIGN KEY/);
      db.prepare("DELETE FROM workspaces WHERE id = 2").run();
      expect([
        count(db, "projects"),
        count(db, "folders"),
        count(db, "requests"),
        count(db, "examples"),
        count(db, "invitations"),
      ]).toEqual([0, 0, 0, 0, 0]);
      const next = db
        .prepare(
          "INSERT INTO workspaces (owner_id, name, slug, created_at, updated_at) VALUES (2, 'New', 'new', '', '')",
        )
        .run();
      expect(Number(next.lastInsertRowid)).toBe(3);
    } finally {
      db.close();
    }
  });
});
