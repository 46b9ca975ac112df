// The release check against the service's release list, and its installer download; created
// once by AppUpdaterProvider.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { apiErrorText, useAppVersions, type AppRelease } from "../service";
import { CHECK_FAILED_TEXT, showCheckFailedToast, showLatestVersionToast } from "./latestToast";
import {
  detectPlatform,
  downloadRelease,
  isNewerVersion,
  pickLatestRelease,
  readKnownVersion,
  resolveInstallerUrl,
  writeKnownVersion,
} from "./releaseCheck";
import { useInstalledVersion } from "./useInstalledVersion";

export type ReleaseCheckPhase = "idle" | "checking" | "available" | "downloading" | "done" | "error";

/** The pause between the first arrival of the release list and the silent check. */
export const AUTO_CHECK_DELAY_MS = 4000;

export interface ReleaseCheckState {
  isOpen: boolean;
  available: AppRelease | null;
  currentVersion: string | null;
  downloadUrl: string;
  phase: ReleaseCheckPhase;
  progress: number;
  errorMessage: string | null;
  savedFilePath: string | null;
}

export interface ReleaseCheckApi extends ReleaseCheckState {
  checkForUpdate(): Promise<void>;
  download(): Promise<void>;
  dismiss(): void;
}

type Mode = "automatic" | "manual";

export function useReleaseCheck(): ReleaseCheckApi {
  const versions = useAppVersions();
  const [isOpen, setIsOpen] = useState(false);
  const [available, setAvailable] = useState<AppRelease | null>(null);
  const currentVersion = useInstalledVersion();
  const [phase, setPhase] = useState<ReleaseCheckPhase>("idle");
  const [progress, setProgress] = useState(0);
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  const [savedFilePath, setSavedFilePath] = useState<string | null>(null);
  const autoChecked = useRef(false);
  const inFlight = useRef(false);
  const currentRef = useRef<string | null>(null);
  const availableRef = useRef<AppRelease | null>(null);
  currentRef.current = currentVersion;
  availableRef.current = available;

  const evaluate = useCallback((list: readonly AppRelease[] | undefined, mode: Mode) => {
    const release = pickLatestRelease(list);
    const installed = currentRef.current;
    const upToDate = () => {
      if (mode !== "manual") return;
      setPhase("idle");
      showLatestVersionToast(installed);
    };
    if (!release || !release.version) return upToDate();
    if (!isNewerVersion(release.version, installed)) {
      writeKnownVersion(release.version);
      return upToDate();
    }
    if (mode === "automatic" && readKnownVersion() === release.version) return;
    setAvailable(release);
    setPhase("available");
    setErrorMessage(null);
    setIsOpen(true);
  }, []);

  const list = versions.data;
  useEffect(() => {
    if (autoChecked.current || !list || list.length === 0) return;
    const timer = setTimeout(() => {
      autoChecked.current = true;
      evaluate(list, "automatic");
    }, AUTO_CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [list, currentVersion, evaluate]);

  const { refetch } = versions;
  const checkForUpdate = useCallback(async () => {
    if (inFlight.current) return;
    inFlight.current = true;
    setPhase("checking");
    try {
      // A failed refetch resolves with its error (and the old list): it is a failed check,
      // never "You're on the latest version".
      const fetched = await refetch();
      if (fetched.isError) throw fetched.error;
      evaluate(fetched.data ?? list, "manual");
    } catch (reason) {
      setErrorMessage(reason instanceof Error ? reason.message : CHECK_FAILED_TEXT);
      setPhase("error");
      showCheckFailedToast(reason instanceof Error ? apiErrorText(reason) : null);
    } finally {
      inFlight.current = false;
    }
  }, [refetch, evaluate, list]);

  const downloadUrl = available ? resolveInstallerUrl(available, detectPlatform()) : "";

  const download = useCallback(async () => {
    if (!downloadUrl) return;
    setPhase("downloading");
    setProgress(0);
    setErrorMessage(null);
    setSavedFilePath(null);
    try {
      const saved = await downloadRelease(downloadUrl, (p) => setProgress(p.percent));
      if (availableRef.current?.version) writeKnownVersion(availableRef.current.version);
      setSavedFilePath(saved);
      setPhase("done");
      setProgress(100);
    } catch (reason) {
      setErrorMessage(reason instanceof Error ? reason.message : "Could not download the update.");
      setPhase("error");
    }
  }, [downloadUrl]);

  const dismiss = useCallback(() => {
    if (availableRef.current?.version) writeKnownVersion(availableRef.current.version);
    setIsOpen(false);
    setPhase("idle");
    setErrorMessage(null);
    setProgress(0);
    setSavedFilePath(null);
  }, []);

  return useMemo(
    () => ({
      isOpen,
      available,
      currentVersion,
      downloadUrl,
      phase,
      progress,
      errorMessage,
      savedFilePath,
      checkForUpdate,
      download,
      dismiss,
    }),
    [
      isOpen,
      available,
      currentVersion,
      downloadUrl,
      phase,
      progress,
      errorMessage,
      savedFilePath,
      checkForUpdate,
      download,
      dismiss,
    ],
  );
}
