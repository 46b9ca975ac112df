import { createHash, randomInt, timingSafeEqual } from "node:crypto";
import type { Db } from "../db/database.ts";
import { sql } from "../data/statements.ts";
import { ServiceError } from "../http/errors.ts";
import type { ServiceLimits } from "../limits.ts";

// What each number means is said in limits.ts.
export interface CodePolicy {
  ttlMs: number;
  resendAfterMs: number;
  perHour: number;
  attempts: number;
  guessesPerAddress: number;
  guessWindowMs: number;
}

export const codePolicyOf = (limits: ServiceLimits): CodePolicy => ({
  ttlMs: limits.codeTtlMs,
  resendAfterMs: limits.codeResendMs,
  perHour: limits.codesPerHour,
  attempts: limits.codeAttempts,
  guessesPerAddress: limits.guessesPerAddress,
  guessWindowMs: limits.guessWindowMs,
});

const hash = (mobile: string, code: string) => createHash("sha256").update(`${mobile}:${code}`).digest();

// One-time sign-in codes: six digits, stored hashed, expiring, limited per number. The code
// itself goes only to the delivery hook (the console in run mode) and, for tests, to the
// control interface. Wrong codes are limited per code and per peer address, and a code spent
// by someone else's wrong guesses never keeps the member from asking for a fresh one.
export class SignInCodes {
  private last = new Map<string, { code: string; expiresAt: number }>();
  private wrongGuesses = new Map<string, number[]>();

  constructor(
    private readonly db: Db,
    private readonly policy: CodePolicy,
    private readonly deliver: (mobile: string, code: string) => void,
    private readonly now: () => number = Date.now,
  ) {}

  issue(mobile: string): { expiresInSeconds: number } {
    const now = this.now();
    const recent = sql(
      this.db,
      "SELECT created_at_ms, used, expires_at_ms, attempts FROM login_codes WHERE mobile = ? AND created_at_ms > ? ORDER BY id DESC",
    ).all(mobile, now - 3_600_000) as {
      created_at_ms: number;
      used: number;
      expires_at_ms: number;
      attempts: number;
    }[];
    const spent = (c: { attempts: number }) => c.attempts >= this.policy.attempts;
    if (recent.filter((c) => !spent(c)).length >= this.policy.perHour)
      throw new ServiceError(429, "Too many codes requested for this number. Try again later.");
    const latest = recent[0];
    const latestLive = latest && latest.used === 0 && latest.expires_at_ms > now && !spent(latest);
    if (latestLive && now - latest.created_at_ms < this.policy.resendAfterMs) {
      const wait = Math.ceil((this.policy.resendAfterMs - (now - latest.created_at_ms)) / 1000);
      throw new ServiceError(429, `Wait ${wait} seconds before asking for a new code.`);
    }
    const code = String(randomInt(0, 1_000_000)).padStart(6, "0");
    const expiresAt = now + this.policy.ttlMs;
    this.db.transaction(() => {
      sql(this.db, "UPDATE login_codes SET used = 1 WHERE mobile = ? AND used = 0").run(mobile);
      sql(this.db, "INSERT INTO login_codes (mobile, code_hash, created_at_ms, expires_at_ms) VALUES (?, ?, ?, ?)").run(
        mobile,
        hash(mobile, code).toString("hex"),
        now,
        expiresAt,
      );
    })();
    this.last.set(mobile, { code, expiresAt });
    this.deliver(mobile, code);
    return { expiresInSeconds: Math.round(this.policy.ttlMs / 1000) };
  }

  // True once per issued code; a wrong try counts against the code and against the peer, an
  // expired or spent code never passes. A peer over its allowance is refused before the code is
  // looked at, so its tries neither spend the member's code nor learn anything.
  verify(mobile: string, code: string, peer: string): boolean {
    const now = this.now();
    const tries = (this.wrongGuesses.get(peer) ?? []).filter((at) => now - at < this.policy.guessWindowMs);
    if (tries.length >= this.policy.guessesPerAddress) {
      const minutes = Math.max(1, Math.ceil((tries[0] + this.policy.guessWindowMs - now) / 60_000));
      throw new ServiceError(
        429,
        `Too many wrong codes from this address. Try again in ${minutes} minute${minutes === 1 ? "" : "s"}.`,
      );
    }
    const good = this.check(mobile, code, now);
    if (!good) tries.push(now);
    if (tries.length > 0) this.wrongGuesses.set(peer, tries);
    else this.wrongGuesses.delete(peer);
    return good;
  }

  private check(mobile: string, code: string, now: number): boolean {
    const row = sql(
      this.db,
      "SELECT id, code_hash, attempts FROM login_codes WHERE mobile = ? AND used = 0 AND expires_at_ms > ? ORDER BY id DESC LIMIT 1",
    ).get(mobile, now) as { id: number; code_hash: string; attempts: number } | undefined;
    if (!row) return false;
    if (row.attempts >= this.policy.attempts) {
      sql(this.db, "UPDATE login_codes SET used = 1 WHERE id = ?").run(row.id);
      return false;
    }
    const good = timingSafeEqual(Buffer.from(row.code_hash, "hex"), hash(mobile, code));
    if (good) {
      sql(this.db, "UPDATE login_codes SET used = 1 WHERE id = ?").run(row.id);
      this.last.delete(mobile);
    } else {
      sql(this.db, "UPDATE login_codes SET attempts = attempts + 1 WHERE id = ?").run(row.id);
    }
    return good;
  }

  lastCode(mobile: string): { code: string; expires_at: string } | null {
    const entry = this.last.get(mobile);
    if (!entry || entry.expiresAt <= this.now()) return null;
    return { code: entry.code, expires_at: new Date(entry.expiresAt).toISOString() };
  }
}
