import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type TestService, call, control, freshMobile, signIn, startTestService } from "./harness.ts";

let service: TestService;
beforeAll(async () => {
  service = await startTestService();
});
afterAll(() => service.stop());

describe("sign-in by mobile number and code", () => {
  it.each([
    ["no body", undefined, 422, "body"],
    ["missing step", { mobile: "09121234567" }, 422, "step"],
    ["step of the wrong type", { mobile: "09121234567", step: "1" }, 422, "step"],
    ["unknown step", { mobile: "09121234567", step: 3 }, 422, "step"],
    ["mobile as a number", { mobile: 9121234567, step: 1 }, 422, "mobile"],
    ["mobile too short", { mobile: "12345", step: 1 }, 422, "mobile"],
    ["mobile with letters", { mobile: "0912abc4567", step: 1 }, 422, "mobile"],
    ["code of 5 digits", { mobile: "09121234567", step: 2, code: "12345" }, 422, "code"],
  ])("refuses %s", async (_name, body, status, field) => {
    const answer = await call(service, "POST", "/login", { body });
    expect(answer.status).toBe(status);
    expect(answer.body.status).toBe(false);
    expect(Object.keys(answer.body.errors)).toContain(field);
  });

  it("gives a token for the right code once, with is_new only on the first sign-in", async () => {
    const mobile = freshMobile();
    const first = await call(service, "POST", "/login", { body: { mobile, step: 1 } });
    expect(first.body).toMatchObject({ status: true, message: "Check your phone for the verification code." });
    const { code } = await control(service, "GET", `/codes/${mobile}`);
    expect(code).toMatch(/^[0-9]{6}$/);
    const ok = await call(service, "POST", "/login", { body: { mobile, step: 2, code } });
    expect(ok.status).toBe(200);
    expect(ok.body.data).toMatchObject({ is_new: true, user: { mobile } });
    expect(typeof ok.body.data.token).toBe("string");
    const reuse = await call(service, "POST", "/login", { body: { mobile, step: 2, code } });
    expect(reuse.status).toBe(422);
    expect(reuse.body).toMatchObject({
      status: false,
      message: "Invalid or expired code.",
      errors: { code: ["Invalid or expired code."] },
    });
    const again = await signIn(service, mobile);
    const info = await call(service, "GET", "/userInfo", { token: again.token });
    expect(info.body).toMatchObject({ status: true, data: { mobile, id: again.id } });
  });

  it("spends a code after five wrong tries, even for the right code afterwards", async () => {
    const mobile = freshMobile();
    await call(service, "POST", "/login", { body: { mobile, step: 1 } });
    const { code } = await control(service, "GET", `/codes/${mobile}`);
    const wrong = code === "000000" ? "111111" : "000000";
    for (let i = 0; i < 5; i++)
      expect((await call(service, "POST", "/login", { body: { mobile, step: 2, code: wrong } })).status).toBe(422);
    expect((await call(service, "POST", "/login", { body: { mobile, step: 2, code } })).status).toBe(422);
  });
});

describe("code limits", () => {
  let strict: TestService;
  let clock = 1_000_000;
  beforeAll(async () => {
    strict = await startTestService({ codePolicy: { resendAfterMs: 60_000, perHour: 3, ttlMs: 120_000, attempts: 5 } });
    // The codes' clock is the only one these tests move.
    (strict.ctx.codes as unknown as { now: () => number }).now = () => clock;
  });
  afterAll(() => strict.stop());

  it("refuses a new code within a minute and a fourth code within the hour, and expires codes", async () => {
    const mobile = freshMobile();
    const ask = () => call(strict, "POST", "/login", { body: { mobile, step: 1 } });
    expect((await ask()).status).toBe(200);
    const tooSoon = await ask();
    expect(tooSoon.status).toBe(429);
    expect(tooSoon.body.message).toMatch(/^Wait \d+ seconds/);
    clock += 61_000;
    expect((await ask()).status).toBe(200);
    const { code } = await control(strict, "GET", `/codes/${mobile}`);
    clock += 121_000; // past the code's life
    expect((await call(strict, "POST", "/login", { body: { mobile, step: 2, code } })).status).toBe(422);
    expect((await control(strict, "GET", `/codes/${mobile}`)).status).toBe(404);
    expect((await ask()).status).toBe(200);
    clock += 61_000;
    expect((await ask()).status).toBe(429); // three within the hour already
  });
});

describe("tokens", () => {
  it("answers 401 without a token, with an unknown one and with a revoked one", async () => {
    const { token } = await signIn(service);
    expect((await call(service, "GET", "/workspaces", { token })).status).toBe(200);
    for (const t of [null, "not-a-token"]) {
      const answer = await call(service, "GET", "/workspaces", { token: t });
      expect(answer.status).toBe(401);
      expect(answer.body).toEqual({ status: false, message: "Unauthenticated." });
    }
    expect((await control(service, "POST", "/tokens/revoke", { token })).revoked).toBe(1);
    expect((await call(service, "GET", "/workspaces", { token })).status).toBe(401);
  });

  it("checks the token before the body, so a stranger learns nothing of the schema", async () => {
    const answer = await call(service, "POST", "/workspaces", { raw: "{oops" });
    expect(answer.status).toBe(401);
  });
});

describe("bad bodies", () => {
  it.each([
    ["malformed JSON", { raw: '{"name": ' }, 400, "Malformed JSON body."],
    ["a list instead of an object", { body: [1, 2] }, 422, "The given data was invalid."],
    ["a name of the wrong type", { body: { name: 5 } }, 422, "The given data was invalid."],
    ["a blank name", { body: { name: "   " } }, 422, "The given data was invalid."],
    [
      "a body over the limit",
      { raw: JSON.stringify({ name: "x".repeat(9 * 1024 * 1024) }) },
      413,
      "The request body is too large.",
    ],
  ])("answers %s with its status and writes nothing", async (_name, options, status, message) => {
    const { token } = await signIn(service);
    const answer = await call(service, "POST", "/workspaces", { token, ...options });
    expect(answer.status).toBe(status);
    expect(answer.body).toMatchObject({ status: false, message });
    expect((await call(service, "GET", "/workspaces", { token })).body.data.workspaces).toEqual([]);
  });

  it("answers an empty JSON body on DELETE and unknown paths with envelopes", async () => {
    const { token } = await signIn(service);
    const missing = await call(service, "DELETE", "/workspaces/999999", { token });
    expect(missing.status).toBe(404);
    expect(missing.body).toEqual({ status: false, message: "Workspace not found." });
    expect((await call(service, "GET", "/nothing-here", { token })).body).toEqual({
      status: false,
      message: "Not found.",
    });
    expect((await call(service, "GET", "/workspaces/abc", { token })).status).toBe(404);
  });
});

describe("service address, referral and releases", () => {
  it("answers HEAD on the base address for the interface's own origin", async () => {
    const res = await fetch(service.baseUrl, { method: "HEAD", headers: { Origin: "quvo://localhost" } });
    expect(res.status).toBe(200);
    expect(res.headers.get("access-control-allow-origin")).toBe("quvo://localhost");
    const other = await fetch(service.baseUrl, { method: "HEAD", headers: { Origin: "https://evil.example" } });
    expect(other.headers.get("access-control-allow-origin")).toBeNull();
  });

  it("applies a referral code once, for the member's own number only", async () => {
    const { token, mobile } = await signIn(service);
    expect(
      (await call(service, "POST", "/referrals", { token, body: { mobile: "09000000000", referral_code: "ABC" } }))
        .status,
    ).toBe(422);
    expect((await call(service, "POST", "/referrals", { token, body: { mobile, referral_code: "" } })).status).toBe(
      422,
    );
    expect(
      (await call(service, "POST", "/referrals", { token, body: { mobile, referral_code: "ABC" } })).body,
    ).toMatchObject({ status: true, message: "Referral code applied." });
    expect((await call(service, "POST", "/referrals", { token, body: { mobile, referral_code: "ABC" } })).status).toBe(
      422,
    );
  });

  it("serves the release list from its file, empty when the file is missing or blank", async () => {
    const { token } = await signIn(service);
    const file = join(service.dataDir, "releases.json");
    expect((await call(service, "GET", "/appVersions", { token })).body).toEqual({
      status: true,
      message: null,
      data: [],
    });
    writeFileSync(file, "");
    expect((await call(service, "GET", "/appVersions", { token })).body.data).toEqual([]);
    writeFileSync(
      file,
      JSON.stringify([{ version: "1.1.0", status: "latest", linux_url: "/downloads/quvo.deb" }, { nope: 1 }]),
    );
    expect((await call(service, "GET", "/appVersions", { token })).body.data).toEqual([
      {
        version: "1.1.0",
        status: "latest",
        description: "",
        windows_url: "",
        mac_url: "",
        linux_url: "/downloads/quvo.deb",
      },
    ]);
  });
});
