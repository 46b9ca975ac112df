// For tests only: the member session and the realtime settings as a test sets them.
import { SessionExpiredStore } from "../../service";
import type { RealtimeSettings } from "../../sync/realtimeSettings";
import { RealtimeStatusStore } from "../../sync/realtimeStatus";
import FakePusher from "./fakePusher";

export const session = {
  token: null as string | null,
  started: new Set<() => void>(),
  ended: [] as unknown[],
};

const defaultSettings: RealtimeSettings = {
  serviceBaseUrl: "https://service.test/api/users/",
  authEndpoint: "",
  appKey: "abcdefghij0123456789",
  host: "rt.test",
  port: 6001,
};
export const settings: RealtimeSettings = { ...defaultSettings };

let clock = Date.UTC(2030, 0, 1);

/**
 * A fresh start under the fake clock: member "t1" signed in, no client, status idle, default
 * settings. Each start is an hour after the one before, so no throttle of an earlier test reaches it.
 */
export function resetRealtime(): void {
  vi.useFakeTimers();
  clock += 3_600_000;
  vi.setSystemTime(clock);
  FakePusher.instances = [];
  session.token = "t1";
  session.ended = [];
  Object.assign(settings, defaultSettings);
  SessionExpiredStore.getState().close();
  RealtimeStatusStore.setState({ status: "idle", reconnectSession: 0 });
}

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
