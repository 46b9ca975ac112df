// The installed version, small, in the workspace window's top bar (desktop shell only).
import { useInstalledVersion, versionLabel } from "./useInstalledVersion";

export function InstalledVersionBadge() {
  const version = useInstalledVersion();
  if (!version) return null;
  return (
    <span
      title="Installed app version"
      className="hidden font-mono text-[10px] tabular-nums text-[var(--pm-text-dim)] sm:inline"
    >
      {versionLabel(version)}
    </span>
  );
}
