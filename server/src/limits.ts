// Every limit the service puts on its peers, in one place. Each can be set from the environment
// as QUVO_SERVICE_LIMIT_<NAME> (a whole number, e.g. QUVO_SERVICE_LIMIT_HEADERS_MS), which is how
// the tests make them small. Every peer of the local service is on loopback, so the program and
// several members on one machine share one address: the per-address numbers leave them room.
export const defaultLimits = {
  // A peer has this long to finish the TLS handshake.
  handshakeMs: 10_000,
  // The header block of a request must be in within this, counted from the connection for the
  // first request and from the first byte for later ones. The program sends its headers at once.
  headersMs: 10_000,
  // The whole request, body included; the largest body taken (8 MiB) crosses loopback in well under a second.
  requestMs: 60_000,
  // A kept-alive connection with no request in flight is closed after this.
  idleMs: 30_000,
  // Realtime sockets from one peer address; a window holds one, the tests a few dozen at most.
  socketsPerAddress: 256,
  // Realtime sockets in all (about 20 KiB each).
  socketsTotal: 2048,
  // Sockets of one address that may sit on no channel indefinitely: the program's own socket
  // joins nothing while the member is on the workspace list, and it looks like any other.
  idleSocketsPerAddress: 16,
  // A socket beyond that allowance that holds no channel this long is closed.
  idleSocketMs: 60_000,
  // How long a sign-in code stays good.
  codeTtlMs: 5 * 60_000,
  // The least time between two codes for one number while its last code can still be used.
  codeResendMs: 60_000,
  // Codes per number per hour; a code spent by wrong guesses does not count.
  codesPerHour: 5,
  // Wrong tries a code survives.
  codeAttempts: 5,
  // Wrong codes one peer address may send, whatever the numbers, per window below.
  guessesPerAddress: 30,
  guessWindowMs: 10 * 60_000,
};

export type ServiceLimits = typeof defaultLimits;

const envName = (key: string) => `QUVO_SERVICE_LIMIT_${key.replace(/[A-Z]/g, (c) => `_${c}`).toUpperCase()}`;

// The defaults with what the environment sets; a value that is not a whole number is an error.
export function limitsFromEnv(
  env: NodeJS.ProcessEnv,
): { ok: true; limits: ServiceLimits } | { ok: false; error: string } {
  const limits = { ...defaultLimits };
  for (const key of Object.keys(limits) as (keyof ServiceLimits)[]) {
    const text = env[envName(key)];
    if (text === undefined || text === "") continue;
    if (!/^[0-9]+$/.test(text) || Number(text) < 1)
      return { ok: false, error: `${envName(key)} must be a positive whole number` };
    limits[key] = Number(text);
  }
  if (limits.headersMs > limits.requestMs)
    return { ok: false, error: "the headers limit must not exceed the request limit" };
  return { ok: true, limits };
}

// What one call may ask of the service.

// Keys one JSON object of a request body may hold; the interface's own objects hold a few dozen.
export const MAX_KEYS_PER_OBJECT = 1000;

// An import is written, and its tree read back, in slices of this long, other calls served between.
export const IMPORT_SLICE_MS = 10;

// Folders, requests and examples one import may create: large real collections hold several
// thousand, and must still come in.
export const MAX_IMPORT_ENTRIES = 10_000;

// Values (members and elements) of a whole collection; the 8 MiB body limit comes first for most
// shapes.
export const MAX_IMPORT_VALUES = 400_000;

// Values (members and elements) of one folder, request or the collection's own settings:
// reading one costs a single turn, about 50 ms at this size in the worst shape (a header list).
export const MAX_VALUES_PER_ENTRY = 2000;

// Values of a collection read in one turn of the event loop before other calls are served.
export const IMPORT_VALUES_PER_TURN = 400;

// The data folder and the database's files are the member's alone.
export const DATA_DIR_MODE = 0o700;
export const DATA_FILE_MODE = 0o600;
