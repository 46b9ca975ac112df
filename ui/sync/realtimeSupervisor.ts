// Keeps the realtime connection alive while a member is signed in: connects, retries a lost
// connection after 2, 5, 10 and then every 30 s, checks it again when the window comes back,
// and after every reconnection fetches the active workspace's tree again, so that nothing
// announced while the connection was down is missed.
import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import {
  SessionExpiredStore,
  hasMemberToken,
  memberTokenReady,
  onSessionEnded,
  onSessionStarted,
  workspaceTreeKey,
} from "../service";
import { socketProblem, startHeartbeat, stopHeartbeat } from "./heartbeat";
import { connectRealtime, realtimeConnection, reconnectRealtime } from "./realtimeClient";
import { RealtimeStatusStore, isDownStatus, setRealtimeStatus, type RealtimeStatus } from "./realtimeStatus";

export const RETRY_DELAYS_MS = [2000, 5000, 10_000, 30_000] as const;
const FORCED_RESUME_AFTER_HIDDEN_MS = 3000;
const FORCED_RESUME_THROTTLE_MS = 500;

export interface SupervisorOptions {
  queryClient: QueryClient;
  activeWorkspaceId: () => number | null;
}

export interface Supervisor {
  stop(): void;
}

const retryDelay = (attempt: number) => RETRY_DELAYS_MS[Math.min(attempt, RETRY_DELAYS_MS.length - 1)]!;
const pageHidden = () => document.visibilityState === "hidden";

/** Starts supervising; one per interface. */
export function startRealtimeSupervisor({ queryClient, activeWorkspaceId }: SupervisorOptions): Supervisor {
  let attempt = 0;
  let retryTimer: ReturnType<typeof setTimeout> | null = null;
  let lastStatus: RealtimeStatus = RealtimeStatusStore.getState().status;
  let lastForcedResume = 0;
  let hiddenAt: number | null = null;
  // A connection that is up as the supervisor starts counts as the first one.
  let everConnected = lastStatus === "connected";
  let removeResumeListeners: (() => void) | null = null;
  let stopped = false;

  const dialogOpen = () => SessionExpiredStore.getState().isOpen;
  const cannotRun = () => dialogOpen() || !hasMemberToken();

  const reconnectNow = () => {
    attempt = 0;
    reconnectRealtime();
  };

  function resume(forced: boolean): void {
    const status = RealtimeStatusStore.getState().status;
    if (status === "connected") {
      if (forced) {
        const now = Date.now();
        if (now - lastForcedResume < FORCED_RESUME_THROTTLE_MS) return;
        lastForcedResume = now;
        reconnectNow();
      } else if (socketProblem()) {
        reconnectNow();
      }
    } else if (isDownStatus(status)) {
      reconnectNow();
    }
  }

  function listenForResume(): () => void {
    hiddenAt = pageHidden() ? Date.now() : null;
    const onVisibility = () => {
      if (pageHidden()) {
        hiddenAt = Date.now();
        return;
      }
      resume(hiddenAt !== null && Date.now() - hiddenAt >= FORCED_RESUME_AFTER_HIDDEN_MS);
    };
    const onPlain = () => resume(false);
    window.addEventListener("online", onPlain);
    window.addEventListener("focus", onPlain);
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      window.removeEventListener("online", onPlain);
      window.removeEventListener("focus", onPlain);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }

  function start(): void {
    stopHeartbeat();
    removeResumeListeners?.();
    removeResumeListeners = null;
    if (cannotRun()) {
      setRealtimeStatus("unconfigured");
      return;
    }
    const hadClient = realtimeConnection() !== null;
    // A client made here, not by a channel join, must still bring the channel in.
    if (connectRealtime() && !hadClient) RealtimeStatusStore.getState().bumpReconnectSession();
    startHeartbeat({ onStale: reconnectNow });
    removeResumeListeners = listenForResume();
  }

  function scheduleRetry(): void {
    if (retryTimer !== null) clearTimeout(retryTimer);
    retryTimer = null;
    const status = RealtimeStatusStore.getState().status;
    if (cannotRun()) return;
    if (status === "connected") attempt = 0;
    if (!isDownStatus(status)) return;
    retryTimer = setTimeout(() => {
      retryTimer = null;
      attempt += 1;
      reconnectRealtime();
    }, retryDelay(attempt));
  }

  function catchUp(status: RealtimeStatus): void {
    if (status === "connected" && lastStatus !== "connected") {
      const cameBack = isDownStatus(lastStatus);
      const id = activeWorkspaceId();
      // Every connection after the first one may have missed events: the tree is fetched again.
      if (id !== null && (cameBack || everConnected)) {
        if (cameBack) RealtimeStatusStore.getState().bumpReconnectSession();
        void queryClient.invalidateQueries({ queryKey: workspaceTreeKey(id), exact: true });
      }
      everConnected = true;
    }
    lastStatus = status;
  }

  const unsubscribeStatus = RealtimeStatusStore.subscribe((state, previous) => {
    if (state.status === previous.status) return;
    catchUp(state.status);
    scheduleRetry();
  });
  const unsubscribeDialog = SessionExpiredStore.subscribe((state, previous) => {
    if (state.isOpen === previous.isOpen) return;
    start();
    scheduleRetry();
  });
  const restart = () => {
    if (stopped) return;
    start();
    scheduleRetry();
  };
  const unsubscribeStarted = onSessionStarted(restart);
  const unsubscribeEnded = onSessionEnded(() => {
    everConnected = false;
    attempt = 0;
  });
  restart();
  // The stored token is read once at start-up; the connection starts as soon as it is there.
  if (!hasMemberToken()) void memberTokenReady().then(() => hasMemberToken() && restart());

  return {
    stop() {
      stopped = true;
      if (retryTimer !== null) clearTimeout(retryTimer);
      stopHeartbeat();
      removeResumeListeners?.();
      unsubscribeStatus();
      unsubscribeDialog();
      unsubscribeStarted();
      unsubscribeEnded();
    },
  };
}

/** Runs the supervisor for the life of the component that calls it. */
export function useRealtimeSupervisor(activeWorkspaceId: number | null): void {
  const queryClient = useQueryClient();
  const active = useRef(activeWorkspaceId);
  useEffect(() => {
    active.current = activeWorkspaceId;
  }, [activeWorkspaceId]);
  useEffect(() => {
    const supervisor = startRealtimeSupervisor({ queryClient, activeWorkspaceId: () => active.current });
    return () => supervisor.stop();
  }, [queryClient]);
}
