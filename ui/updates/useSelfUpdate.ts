// The signed self-update's state and operations, created once by AppUpdaterProvider.
import { useCallback, useMemo, useRef, useState } from "react";
import { isDesktopShell, processPlugin, updaterPlugin, type UpdateInfo, type UpdaterEvent } from "../foundation";
import { showLatestVersionToast } from "./latestToast";
import { updateErrorText } from "./updateErrorText";
import { useInstalledVersion } from "./useInstalledVersion";

export type SelfUpdatePhase = "idle" | "checking" | "available" | "downloading" | "installing" | "error";

export interface SelfUpdateState {
  phase: SelfUpdatePhase;
  update: UpdateInfo | null;
  progress: number;
  errorMessage: string | null;
  currentVersion: string | null;
  isModalOpen: boolean;
}

export interface SelfUpdateApi extends SelfUpdateState {
  checkForUpdate(): Promise<void>;
  installUpdate(): Promise<void>;
  dismissUpdate(): void;
  /** Whether the dialog is open at this moment (read after an awaited check). */
  isModalOpenNow(): boolean;
}

const openPhases: ReadonlySet<SelfUpdatePhase> = new Set(["available", "downloading", "installing", "error"]);

/** The progress after one updater event, with the running totals it keeps. */
export function progressAfter(
  event: UpdaterEvent,
  totals: { total: number; received: number },
  progress: number,
): number {
  if (event.event === "Started") {
    totals.total = event.data.contentLength ?? 0;
    totals.received = 0;
    return 0;
  }
  if (event.event === "Progress") {
    totals.received += event.data.chunkLength;
    return totals.total > 0 ? Math.min(100, Math.round((totals.received / totals.total) * 100)) : progress;
  }
  return 100;
}

export function useSelfUpdate(): SelfUpdateApi {
  const [phase, setPhaseState] = useState<SelfUpdatePhase>("idle");
  const phaseRef = useRef<SelfUpdatePhase>("idle");
  const setPhase = useCallback((next: SelfUpdatePhase) => {
    phaseRef.current = next;
    setPhaseState(next);
  }, []);
  const [update, setUpdate] = useState<UpdateInfo | null>(null);
  const [progress, setProgress] = useState(0);
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  const currentVersion = useInstalledVersion();
  const inFlight = useRef(false);
  const versionRef = useRef<string | null>(null);
  versionRef.current = currentVersion;
  const updateRef = useRef<UpdateInfo | null>(null);

  const checkForUpdate = useCallback(async () => {
    if (!isDesktopShell() || inFlight.current) return;
    inFlight.current = true;
    setPhase("checking");
    try {
      const found = await updaterPlugin.check();
      if (found) {
        updateRef.current = found;
        setUpdate(found);
        setErrorMessage(null);
        setPhase("available");
      } else {
        updateRef.current = null;
        setUpdate(null);
        setPhase("idle");
        showLatestVersionToast(versionRef.current);
      }
    } catch (reason) {
      setErrorMessage(updateErrorText(reason));
      setPhase("error");
    } finally {
      inFlight.current = false;
    }
  }, [setPhase]);

  const installUpdate = useCallback(async () => {
    if (!updateRef.current) return;
    setPhase("downloading");
    setProgress(0);
    setErrorMessage(null);
    const totals = { total: 0, received: 0 };
    let current = 0;
    try {
      await updaterPlugin.downloadAndInstall((event) => {
        current = progressAfter(event, totals, current);
        setProgress(current);
        setPhase(event.event === "Finished" ? "installing" : "downloading");
      });
      await processPlugin.restart();
    } catch (reason) {
      setErrorMessage(updateErrorText(reason));
      setPhase("error");
    }
  }, [setPhase]);

  const dismissUpdate = useCallback(() => {
    setPhase("idle");
    setErrorMessage(null);
  }, [setPhase]);

  const isModalOpenNow = useCallback(() => openPhases.has(phaseRef.current), []);

  return useMemo(
    () => ({
      phase,
      update,
      progress,
      errorMessage,
      currentVersion,
      isModalOpen: openPhases.has(phase),
      checkForUpdate,
      installUpdate,
      dismissUpdate,
      isModalOpenNow,
    }),
    [
      phase,
      update,
      progress,
      errorMessage,
      currentVersion,
      checkForUpdate,
      installUpdate,
      dismissUpdate,
      isModalOpenNow,
    ],
  );
}
