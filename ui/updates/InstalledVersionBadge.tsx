// The installed version, small, in the workspace window's top bar (desktop shell only).
import { useEffect, useState } from "react";
import { appPlugin, isDesktopShell } from "../foundation";

export function InstalledVersionBadge() {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    if (!isDesktopShell()) return;
    let live = true;
    appPlugin
      .version()
      .then((v) => live && v && setVersion(v))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);
  if (!version) return null;
  return (
    <span title="Installed app version" className="hidden font-mono text-[10px] tabular-nums text-[var(--pm-text-dim)] sm:inline">
      v{version}
    </span>
  );
}
