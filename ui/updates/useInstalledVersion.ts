// The installed version, read once from the shell and shared by every label that shows it, so
// the window never shows two versions. Null outside the shell, until read, or when the read fails.
import { useEffect, useState } from "react";
import { appPlugin, isDesktopShell } from "../foundation";

let reading: Promise<string | null> | null = null;

function readInstalledVersion(): Promise<string | null> {
  reading ??= appPlugin
    .version()
    .then((v) => v || null)
    .catch(() => null);
  return reading;
}

export function useInstalledVersion(): string | null {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    if (!isDesktopShell()) return;
    let live = true;
    void readInstalledVersion().then((v) => live && setVersion(v));
    return () => {
      live = false;
    };
  }, []);
  return version;
}

/** The version as labels show it: "v" and the version. */
export const versionLabel = (version: string) => `v${version}`;
