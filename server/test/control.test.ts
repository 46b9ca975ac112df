import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type TestService, call, control, signIn, startTestService } from "./harness.ts";

let service: TestService;
let token: string;
beforeAll(async () => {
  service = await startTestService();
  token = (await signIn(service)).token;
});
afterAll(() => service.stop());

describe("control interface", () => {
  it("delays the next N calls of an operation only, and clears faults on request", async () => {
    await control(service, "POST", "/faults", { operation: "listWorkspaces", count: 2, delay_ms: 300 });
    const timed = async (path: string) => {
      const start = Date.now();
      expect((await call(service, "GET", path, { token })).status).toBe(200);
      return Date.now() - start;
    };
    expect(await timed("/userInfo")).toBeLessThan(250);
    expect(await timed("/workspaces")).toBeGreaterThanOrEqual(290);
    expect(await timed("/workspaces")).toBeGreaterThanOrEqual(290);
    expect(await timed("/workspaces")).toBeLessThan(250);
    await control(service, "POST", "/faults", { operation: "listWorkspaces", count: 5, status: 502 });
    expect((await call(service, "GET", "/workspaces", { token })).status).toBe(502);
    await control(service, "DELETE", "/faults");
    expect((await call(service, "GET", "/workspaces", { token })).status).toBe(200);
  });

  it("journals each call with its operation, status and member, and forgets on request", async () => {
    await control(service, "DELETE", "/journal");
    const me = (await call(service, "GET", "/userInfo", { token })).body.data.id;
    await call(service, "GET", "/workspaces/12345", { token });
    const { entries } = await control(service, "GET", "/journal");
    expect(entries.map((e: any) => [e.operation, e.method, e.path, e.status, e.member_id])).toEqual([
      ["getMemberInfo", "GET", "/api/users/userInfo", 200, me],
      ["getWorkspace", "GET", "/api/users/workspaces/12345", 404, me],
    ]);
    expect((await control(service, "GET", `/journal?since=${entries[0].seq}`)).entries).toHaveLength(1);
  });

  it.each([
    ["a fault without a count", "/faults", { operation: "x" }],
    ["a close code out of range", "/sockets/close", { code: 99 }],
    ["a revoke without a token or number", "/tokens/revoke", {}],
  ])("refuses %s", async (_name, path, body) => {
    expect((await control(service, "POST", path, body)).status).toBe(400);
  });

  it("is not listening unless asked for", async () => {
    const plain = await startTestService({ controlPort: null });
    try {
      expect(plain.controlUrl).toBeNull();
    } finally {
      await plain.stop();
    }
  });
});
