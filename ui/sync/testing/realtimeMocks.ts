// For tests only: the member session and the realtime settings as a test sets them.
import type { RealtimeSettings } from "../realtimeSettings";

export const session = {
  token: null as string | null,
  started: new Set<() => void>(),
  ended: [] as unknown[],
};

export const settings: RealtimeSettings = { serviceBaseUrl: "https://service.test/api/users/", authEndpoint: "", appKey: "abcdefghij0123456789", host: "rt.test", port: 6001 };

/** The service's entry with the session under the test's control. */
export async function mockedService(importOriginal: () => Promise<Record<string, unknown>>) {
  const real = await importOriginal();
  return {
    ...real,
    getMemberToken: () => session.token,
    hasMemberToken: () => session.token !== null,
    isSessionStored: () => session.token !== null,
    memberTokenReady: () => Promise.resolve(),
    endSession: (options: unknown) => {
      session.ended.push(options);
      session.token = null;
    },
    onSessionStarted: (listener: () => void) => {
      session.started.add(listener);
      return () => session.started.delete(listener);
    },
  };
}

export function signIn(token: string): void {
  session.token = token;
  for (const listener of [...session.started]) listener();
}
