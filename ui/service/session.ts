// The member session: the "memberSession" marker in local storage, the bearer token in the
// credential store (never in local storage), its start when a token is saved, and its end.
import { create } from "zustand";
import { browserStorage, markLaunch, readKey, removeKey, secretStore, writeKey } from "../foundation";
import { queryClient } from "./queryClient";

/** Where the signed-in state lives: the marker's local-storage key and the token's credential-store entry. */
export const MemberSession = { key: "memberSession", tokenSecret: "member-token" } as const;

/** A member is signed in: the marker exists (read afresh every time, never cached). */
export function isSessionStored(): boolean {
  return readKey(browserStorage(), MemberSession.key) !== null;
}

let memberToken: string | null = null;

/** The trimmed token, or null; answers without waiting (the copy read at start-up). */
export function getMemberToken(): string | null {
  return memberToken;
}

export function hasMemberToken(): boolean {
  return getMemberToken() !== null;
}

const trimmedOrNull = (value: unknown) => (typeof value === "string" && value.trim() ? value.trim() : null);

/** A token an earlier version left in the marker itself, moved once to the credential store. */
function legacyToken(): string | null {
  const text = readKey(browserStorage(), MemberSession.key);
  if (text === null) return null;
  try {
    const record: unknown = JSON.parse(text);
    return typeof record === "object" && record !== null
      ? trimmedOrNull((record as Record<string, unknown>).member_token)
      : null;
  } catch {
    return null;
  }
}

async function loadMemberToken(): Promise<void> {
  const legacy = legacyToken();
  try {
    if (legacy) {
      await secretStore.set(MemberSession.tokenSecret, legacy);
      // Only once the store has accepted it does the clear-text copy go.
      writeKey(browserStorage(), MemberSession.key, "{}");
    }
    memberToken = trimmedOrNull(await secretStore.get(MemberSession.tokenSecret));
  } catch {
    // A refused move keeps the old token for this run; a failed read counts as no token.
    memberToken = legacy;
  }
  markLaunch("quvo:token-read");
}

let tokenLoaded: Promise<void> | undefined;

/** Resolves once the token has been read from the credential store; every service call waits for it. */
export function memberTokenReady(): Promise<void> {
  tokenLoaded ??= loadMemberToken();
  return tokenLoaded;
}

export type SessionListener = () => void;

function announce(listeners: Set<SessionListener>, what: string): void {
  for (const listener of [...listeners]) {
    try {
      listener();
    } catch (error) {
      console.warn(`[session] a session-${what} listener failed:`, error);
    }
  }
}

const sessionStartedListeners = new Set<SessionListener>();

/** Called each time a sign-in has stored its token (the realtime connection starts here). Returns the unsubscribe. */
export function onSessionStarted(listener: SessionListener): () => void {
  sessionStartedListeners.add(listener);
  return () => void sessionStartedListeners.delete(listener);
}

/**
 * Stores a sign-in's token and the marker; true only when the credential store gives the same
 * token back. Any failure of either store is false.
 */
export async function saveMemberToken(token: string): Promise<boolean> {
  const trimmed = token.trim();
  if (!trimmed) return false;
  let saved = false;
  try {
    await memberTokenReady();
    await secretStore.set(MemberSession.tokenSecret, trimmed);
    saved =
      writeKey(browserStorage(), MemberSession.key, "{}") &&
      (await secretStore.get(MemberSession.tokenSecret)) === trimmed;
  } catch {
    saved = false;
  }
  if (!saved) {
    // A failed sign-in leaves no marker behind: without it the member is plainly signed out,
    // instead of seeming signed in with no token.
    removeKey(browserStorage(), MemberSession.key);
    return false;
  }
  memberToken = trimmed;
  announce(sessionStartedListeners, "started");
  return true;
}

export interface SessionExpiredState {
  isOpen: boolean;
  open(): void;
  close(): void;
}

/** Open while the session-expired dialog is shown. */
export const SessionExpiredStore = create<SessionExpiredState>()((set) => ({
  isOpen: false,
  open: () => set({ isOpen: true }),
  close: () => set({ isOpen: false }),
}));

export const isSessionExpiredOpen = () => SessionExpiredStore.getState().isOpen;

let ending = false;

/** Clears the session guard and closes the session-expired dialog. */
export function resetSessionGuard(): void {
  ending = false;
  SessionExpiredStore.getState().close();
}

function expireCookies(): void {
  if (typeof document === "undefined" || !document.cookie) return;
  const host = window.location.hostname;
  for (const part of document.cookie.split(";")) {
    const name = part.split("=")[0]?.trim();
    if (!name) continue;
    const expired = `${name}=; expires=Thu, 01 Jan 1970 00:00:00 GMT; path=/`;
    document.cookie = expired;
    if (host) {
      document.cookie = `${expired}; domain=${host}`;
      document.cookie = `${expired}; domain=.${host}`;
    }
  }
}

export interface EndSessionOptions {
  reason?: "unauthorized" | "manual";
  skipRedirect?: boolean;
}

const onSignInPage = () => window.location.pathname.startsWith("/login");

export type SessionEndedListener = SessionListener;

const sessionEndedListeners = new Set<SessionListener>();

/**
 * Called each time a session ends, after the local sign-out and before the cache is cleared
 * (the realtime connection stops here). Returns the unsubscribe.
 */
export function onSessionEnded(listener: SessionEndedListener): () => void {
  sessionEndedListeners.add(listener);
  return () => void sessionEndedListeners.delete(listener);
}

/** How long a sign-out waits for the credential store to forget the token before it reloads. */
const FORGET_TOKEN_WAIT_MS = 2000;

/** Ends the session once until re-armed: local sign-out, cache cleared, and the dialog or "/login". */
export function endSession({ reason = "unauthorized", skipRedirect = false }: EndSessionOptions = {}): void {
  if (ending) return;
  ending = true;
  const signInShowing = onSignInPage();
  if (reason === "unauthorized" && !skipRedirect && !signInShowing) SessionExpiredStore.getState().open();
  removeKey(browserStorage(), MemberSession.key);
  memberToken = null;
  const forgotten = secretStore.delete(MemberSession.tokenSecret).catch(() => undefined);
  expireCookies();
  announce(sessionEndedListeners, "ended");
  queryClient.clear();
  if (reason === "manual" && !skipRedirect && !signInShowing) {
    // The reload waits (briefly) for the store, so a sign-out never leaves the token behind.
    const timeout = new Promise((resolve) => setTimeout(resolve, FORGET_TOKEN_WAIT_MS));
    void Promise.race([forgotten, timeout]).then(() => window.location.replace("/login"));
    return;
  }
  if (skipRedirect || signInShowing) ending = false;
}

/** The account menu's sign-out. */
export function signOut(): { status: true } {
  endSession({ reason: "manual" });
  return { status: true };
}
