import { readFileSync } from "node:fs";
import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { createMember, memberByMobile, openSession } from "../data/members.ts";
import { sql } from "../data/statements.ts";
import { nowIso } from "../db/database.ts";
import { ok } from "../http/envelope.ts";
import { ServiceError, invalid, invalidField } from "../http/errors.ts";
import { operation } from "../http/operation.ts";
import { loginBody, normalizeMobile, referralBody } from "../http/schemas.ts";
import { type ReleaseEntry, memberRecord, releaseRecord } from "../records.ts";

const badCode = "Invalid or expired code.";

export function sessionRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  operation(app, ctx, {
    name: "serviceInfo",
    method: "GET",
    url: "/",
    signedIn: false,
    handler: () => ok({ name: "Quvo service" }),
  });

  operation<{ mobile: string; step: 1 | 2; code?: string }>(app, ctx, {
    name: "login",
    method: "POST",
    url: "/login",
    body: loginBody,
    signedIn: false,
    handler: ({ body, reply }) => {
      const mobile = normalizeMobile(body.mobile);
      if (!mobile) throw invalidField("mobile", "Enter a valid mobile number.");
      if (body.step === 1) {
        const { expiresInSeconds } = ctx.codes.issue(mobile);
        return ok({ mobile, expires_in: expiresInSeconds }, "Check your phone for the verification code.");
      }
      const code = (body.code ?? "").trim();
      if (!/^[0-9]{6}$/.test(code)) throw invalid({ code: ["The code must be 6 digits."] }, badCode);
      if (!ctx.codes.verify(mobile, code, reply.request.ip)) throw invalid({ code: [badCode] }, badCode);
      const existing = memberByMobile(ctx.db, mobile);
      const member = existing ?? createMember(ctx.db, mobile);
      const token = openSession(ctx.db, member.id);
      return ok(
        { token, is_new: !existing, user: memberRecord(member) },
        existing ? "Welcome back." : "Welcome to Quvo.",
      );
    },
  });

  operation(app, ctx, {
    name: "getMemberInfo",
    method: "GET",
    url: "/userInfo",
    handler: ({ member }) => ok(memberRecord(member)),
  });

  operation<{ mobile: string; referral_code: string }>(app, ctx, {
    name: "applyReferral",
    method: "POST",
    url: "/referrals",
    body: referralBody,
    handler: ({ member, body }) => {
      if (normalizeMobile(body.mobile) !== member.mobile)
        throw invalidField("mobile", "The mobile number is not the signed-in member's.");
      if (sql(ctx.db, "SELECT 1 FROM referrals WHERE member_id = ?").get(member.id)) {
        throw invalidField("referral_code", "A referral code was applied already.");
      }
      sql(ctx.db, "INSERT INTO referrals (member_id, referral_code, created_at) VALUES (?, ?, ?)").run(
        member.id,
        body.referral_code.trim(),
        nowIso(),
      );
      return ok({ referral_code: body.referral_code.trim() }, "Referral code applied.");
    },
  });

  operation(app, ctx, {
    name: "listAppVersions",
    method: "GET",
    url: "/appVersions",
    handler: () => ok(readReleases(ctx.settings.releasesFile).map(releaseRecord)),
  });
}

// The release list lives in a file the operator edits; no file means no releases.
export function readReleases(file: string | null): ReleaseEntry[] {
  if (!file) return [];
  let text: string;
  try {
    text = readFileSync(file, "utf8");
  } catch (e) {
    if ((e as NodeJS.ErrnoException).code === "ENOENT") return [];
    throw e;
  }
  if (text.trim() === "") return [];
  const list: unknown = JSON.parse(text);
  if (!Array.isArray(list)) throw new ServiceError(500, "The release list is not a JSON list.");
  return list.filter(
    (e): e is ReleaseEntry => typeof e === "object" && e !== null && typeof (e as ReleaseEntry).version === "string",
  );
}
