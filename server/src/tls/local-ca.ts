import { execFileSync } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const LOOPBACK = ["DNS:localhost", "IP:127.0.0.0/255.0.0.0", "IP:::1/ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"];

export interface LocalTls {
  dir: string;
  caFile: string;
  certFile: string;
  keyFile: string;
  key: Buffer;
  cert: Buffer;
}

const openssl = (args: string[], input?: string) =>
  execFileSync("openssl", args, { input, stdio: ["pipe", "pipe", "pipe"] });

// Private keys are written by us, never by openssl, so they are 0600 from their first byte.
function newKey(file: string): void {
  writeFileSync(file, openssl(["genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"]), { mode: 0o600 });
  chmodSync(file, 0o600);
}

// A certificate that is missing or ends within 30 days is made again.
function stillGood(certFile: string): boolean {
  if (!existsSync(certFile)) return false;
  try {
    openssl(["x509", "-in", certFile, "-noout", "-checkend", String(30 * 86400)]);
    return true;
  } catch {
    return false;
  }
}

// The service's own certificate authority and its "localhost" certificate, made once under
// `dir` and kept. Programs trust the authority through its file (ca.pem) only.
export function ensureLocalTls(dir: string): LocalTls {
  mkdirSync(dir, { recursive: true, mode: 0o700 });
  chmodSync(dir, 0o700);
  const caKey = join(dir, "ca.key");
  const caFile = join(dir, "ca.pem");
  const keyFile = join(dir, "localhost.key");
  const certFile = join(dir, "localhost.pem");

  let newCa = false;
  if (!existsSync(caKey) || !stillGood(caFile)) {
    newKey(caKey);
    openssl([
      "req",
      "-x509",
      "-new",
      "-key",
      caKey,
      "-sha256",
      "-days",
      "3650",
      "-subj",
      "/CN=Quvo local service CA",
      "-addext",
      "basicConstraints=critical,CA:TRUE,pathlen:0",
      "-addext",
      "keyUsage=critical,keyCertSign,cRLSign",
      // The authority can vouch for this machine's loopback names only, whoever trusts it.
      "-addext",
      `nameConstraints=critical,${LOOPBACK.map((n) => `permitted;${n}`).join(",")}`,
      "-out",
      caFile,
    ]);
    newCa = true;
  }
  if (newCa || !existsSync(keyFile) || !stillGood(certFile)) {
    newKey(keyFile);
    const work = join(tmpdir(), `quvo-tls-${process.pid}-${Date.now()}`);
    mkdirSync(work, { mode: 0o700 });
    try {
      const csr = join(work, "localhost.csr");
      const ext = join(work, "ext.cnf");
      openssl(["req", "-new", "-key", keyFile, "-subj", "/CN=localhost", "-out", csr]);
      writeFileSync(
        ext,
        [
          "basicConstraints=critical,CA:FALSE",
          "keyUsage=critical,digitalSignature,keyEncipherment",
          "extendedKeyUsage=serverAuth",
          "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1",
        ].join("\n"),
      );
      openssl([
        "x509",
        "-req",
        "-in",
        csr,
        "-CA",
        caFile,
        "-CAkey",
        caKey,
        "-CAcreateserial",
        "-CAserial",
        join(work, "ca.srl"),
        "-sha256",
        "-days",
        "397",
        "-extfile",
        ext,
        "-out",
        certFile,
      ]);
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  }
  return { dir, caFile, certFile, keyFile, key: readFileSync(keyFile), cert: readFileSync(certFile) };
}
