// The release check's pure rules and the installer download: which release the service's list
// offers, whether it is newer than the installed version, where its installer for this
// platform lives and under what name it is saved.
import {
  browserStorage,
  callNative,
  createChannel,
  isDesktopShell,
  openExternalUrl,
  pathPlugin,
  readKey,
  writeKey,
  type DownloadProgress,
} from "../foundation";
import { serviceBaseUrl, type AppRelease } from "../service";

export type Platform = "windows" | "mac" | "linux";

/** The last release version the user saw without taking it, dismissed or downloaded. */
export const KNOWN_VERSION_KEY = "quvo-known-app-version";

/** Name of an installer whose address yields no usable file name. */
export const FALLBACK_INSTALLER_NAME = "quvo-setup";

/** An HTTPS origin of the service, used when the build's base address cannot be read. */
export const FALLBACK_SERVICE_ORIGIN = "https://localhost";

const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: "base" });

const versionOf = (release: AppRelease) => String((release as { version?: unknown }).version ?? "");

export function pickLatestRelease(list: readonly AppRelease[] | null | undefined): AppRelease | null {
  if (!list || list.length === 0) return null;
  const latest = list.find((r) => r && r.status === "latest");
  if (latest) return latest;
  // Highest version first; a stable sort keeps the earlier of equal versions in front.
  const order = new Intl.Collator(undefined, { numeric: true });
  return [...list].sort((a, b) => order.compare(versionOf(b), versionOf(a)))[0] ?? null;
}

export function isNewerVersion(candidate: string | null | undefined, installed: string | null | undefined): boolean {
  if (!candidate || !candidate.trim()) return false;
  if (!installed || !installed.trim()) return true;
  return collator.compare(candidate, installed) > 0;
}

export function detectPlatform(
  nav: { userAgent?: string; platform?: string } | undefined = typeof navigator === "undefined" ? undefined : navigator,
): Platform {
  if (!nav) return "linux";
  const ua = (nav.userAgent ?? "").toLowerCase();
  const platform = (nav.platform ?? "").toLowerCase();
  if (ua.includes("win") || platform.includes("win")) return "windows";
  if (ua.includes("mac") || platform.includes("mac")) return "mac";
  return "linux";
}

type InstallerFields = Record<string, unknown>;

const fieldsFor: Record<Platform, string[]> = {
  windows: ["windows_url", "windowsUrl"],
  mac: ["mac_url", "macos_url", "macUrl"],
  linux: ["linux_url", "linuxUrl"],
};

/** The service's origin (scheme, host, port) from its base address. */
export function serviceOrigin(baseUrl: string): string {
  try {
    return new URL(baseUrl.replace(/\/$/, "")).origin;
  } catch {
    return FALLBACK_SERVICE_ORIGIN;
  }
}

/** The installer for the platform: an absolute address as it stands, a path on the service under its origin. */
export function resolveInstallerUrl(
  release: AppRelease | null,
  platform: Platform | string,
  baseUrl: string = serviceBaseUrl,
): string {
  if (!release) return "";
  const fields = fieldsFor[platform as Platform] ?? fieldsFor.linux;
  const raw = release as unknown as InstallerFields;
  const value = fields.map((f) => raw[f]).find((v) => typeof v === "string" && v.trim() !== "") as string | undefined;
  if (!value) return "";
  const url = value.trim();
  if (/^https?:\/\//i.test(url)) return url;
  const origin = serviceOrigin(baseUrl);
  return `${origin}${url.startsWith("/") ? "" : "/"}${url}`;
}

export function installerFileName(url: string): string {
  try {
    const path = new URL(url).pathname;
    const name = decodeURIComponent(path.slice(path.lastIndexOf("/") + 1));
    if (!name || name.includes("/") || name.includes("\\") || name === "." || name === "..")
      return FALLBACK_INSTALLER_NAME;
    return name;
  } catch {
    return FALLBACK_INSTALLER_NAME;
  }
}

export function readKnownVersion(): string | null {
  return readKey(browserStorage(), KNOWN_VERSION_KEY);
}

/** Storage errors are ignored. */
export function writeKnownVersion(version: string): void {
  writeKey(browserStorage(), KNOWN_VERSION_KEY, version);
}

const NATIVE_PREFIX = "Could not download from update server. ";

function failureText(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  return String(reason);
}

/**
 * Saves the installer: in the shell into the Downloads folder through download_release
 * (answering the saved path), in a browser through the page's own download (answering null).
 */
export async function downloadRelease(
  url: string,
  onProgress?: (progress: DownloadProgress) => void,
): Promise<string | null> {
  if (!url || !url.trim()) throw new Error("No download URL");
  if (isDesktopShell()) {
    try {
      const name = installerFileName(url);
      const dir = await pathPlugin.downloadDir();
      const destPath = await pathPlugin.join(dir, name);
      const channel = createChannel<DownloadProgress>((p) =>
        onProgress?.({ loaded: p.loaded, total: p.total, percent: p.percent }),
      );
      await callNative("download_release", { url, destPath, onProgress: channel });
      return destPath;
    } catch (reason) {
      const text = failureText(reason);
      throw new Error(text.includes("Download failed") ? text : NATIVE_PREFIX + text);
    }
  }
  onProgress?.({ loaded: 0, total: 0, percent: 0 });
  const res = await fetch(url);
  if (!res.ok) throw new Error(`Download failed (${res.status})`);
  const total = Number(res.headers.get("content-length") ?? 0) || 0;
  const reader = res.body?.getReader();
  if (!reader) {
    await openExternalUrl(url);
    return null;
  }
  const chunks: Uint8Array[] = [];
  let loaded = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (!value || value.length === 0) continue;
    chunks.push(value);
    loaded += value.length;
    onProgress?.({ loaded, total, percent: total > 0 ? Math.min(100, Math.round((loaded / total) * 100)) : 0 });
  }
  const blob = new Blob(chunks as BlobPart[]);
  const href = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = href;
  link.download = installerFileName(url);
  link.click();
  URL.revokeObjectURL(href);
  onProgress?.({ loaded, total: loaded, percent: 100 });
  return null;
}
