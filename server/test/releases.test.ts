import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type TestService, call, startTestService } from "./harness.ts";

describe("signed updater's releases", () => {
  let service: TestService;
  beforeAll(async () => {
    service = await startTestService();
    const dir = join(service.dataDir, "releases");
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, "latest.json"), JSON.stringify({ version: "1.0.6" }));
    writeFileSync(join(dir, "quvo-1.0.6"), Buffer.from([0, 1, 2, 255]));
  });
  afterAll(async () => service.stop());

  it("serves the manifest and the files it names, byte for byte", async () => {
    const manifest = await call(service, "GET", `${service.origin}/releases/latest/download/latest.json`);
    expect(manifest.status).toBe(200);
    expect(manifest.body).toEqual({ version: "1.0.6" });
    const res = await fetch(`${service.origin}/releases/download/quvo-1.0.6`);
    expect(res.status).toBe(200);
    expect(res.headers.get("content-length")).toBe("4");
    expect([...new Uint8Array(await res.arrayBuffer())]).toEqual([0, 1, 2, 255]);
  });

  it("answers 404 for a missing file and for names that are not plain", async () => {
    for (const name of ["nothing", "..%2Flatest.json", ".hidden", "%2e%2e", "a%2Fb"]) {
      const res = await call(service, "GET", `${service.origin}/releases/download/${name}`);
      expect(res.status, name).toBe(404);
    }
  });
});
