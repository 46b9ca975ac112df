import { createHash, randomInt, timingSafeEqual } from "node:crypto";
import type { Db } from "../db/database.ts";
import { sql } from "../data/statements.ts";
import { ServiceError } from "../http/errors.ts";

export interface CodePolicy {
  ttlMs: number; // how long a code stays good
  resendAfterMs: number; // the least time between two codes for one number
  perHour: number; // codes per number per hour
  attempts: number; // wrong tries a code survives
}

export const defaultCodePolicy: CodePolicy = { ttlMs: 5 * 60_000, resendAfterMs: 60_000, perHour: 5, attempts: 5 };

const hash = (mobile: string, code: string) => createHash("sha256").update(`${mobile}:${code}`).digest();

// One-time sign-in codes: six digits, stored hashed, expiring, limited per number. The code
// itself goes only to the delivery hook (the console in run mode) and, for tests, to the
// control interface.
export class SignInCodes {
  private last = new Map<string, { code: string; expiresAt: number }>();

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
      "SELECT created_at_ms FROM login_codes WHERE mobile = ? AND created_at_ms > ? ORDER BY created_at_ms DESC",
    ).all(mobile, now - 3_600_000) as { created_at_ms: number }[];
    if (recent.length >= this.policy.perHour)
      throw new ServiceError(429, "Too many codes requested for this number. Try again later.");
    if (recent.length > 0 && now - recent[0].created_at_ms < this.policy.resendAfterMs) {
      const wait = Math.ceil((this.policy.resendAfterMs - (now - recent[0].created_at_ms)) / 1000);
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

  // True once per issued code; a wrong try counts against the code, an expired or spent code never passes.
  verify(mobile: string, code: string): boolean {
    const row = sql(
      this.db,
      "SELECT id, code_hash, attempts FROM login_codes WHERE mobile = ? AND used = 0 AND expires_at_ms > ? ORDER BY id DESC LIMIT 1",
    ).get(mobile, this.now()) as { id: number; code_hash: string; attempts: number } | undefined;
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
