import { installFakeBridge, type FakeBridge } from "../test-support/foundation";
import type { AppRelease } from "../service";
import {
  FALLBACK_INSTALLER_NAME,
  detectPlatform,
  downloadRelease,
  installerFileName,
  isNewerVersion,
  pickLatestRelease,
  resolveInstallerUrl,
} from "./releaseCheck";

const r = (version: string, extra: Partial<AppRelease> & Record<string, unknown> = {}) =>
  ({ version, ...extra }) as AppRelease;

test("the release on offer: the first 'latest', else the highest version by numeric collation", () => {
  expect(pickLatestRelease([])).toBeNull();
  expect(
    pickLatestRelease([r("1.0.1", { status: "latest" }), r("2.0.0"), r("1.0.2", { status: "latest" })])?.version,
  ).toBe("1.0.1");
  expect(pickLatestRelease([r("1.9.0"), r("1.10.0"), r("1.9.2")])?.version).toBe("1.10.0");
  const first = r("1.2.0", { description: "first" });
  expect(pickLatestRelease([r("1.0.0"), first, r("1.2.0", { description: "second" })])).toBe(first);
});

test.each([
  ["1.0.5", "1.0.5", false],
  ["1.0.6", "1.0.5", true],
  ["1.0.10", "1.0.9", true],
  ["1.0.9", "1.0.10", false],
  ["1.0.5-RC", "1.0.5-rc", false],
  ["0.0.1", null, true],
  ["0.0.1", "  ", true],
  ["", "1.0.0", false],
  ["  ", null, false],
])("isNewerVersion(%j, %j) is %s", (candidate, installed, newer) => {
  expect(isNewerVersion(candidate, installed)).toBe(newer);
});

test.each([
  [{ userAgent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15)", platform: "MacIntel" }, "mac"],
  [{ userAgent: "Mozilla/5.0 (Windows NT 10.0)", platform: "Win32" }, "windows"],
  [{ userAgent: "Mozilla/5.0 (X11; Linux x86_64)", platform: "Linux x86_64" }, "linux"],
  [{ userAgent: "darwin mac and win", platform: "" }, "windows"],
  [undefined, "linux"],
])("detectPlatform(%j) is %s", (nav, platform) => {
  expect(detectPlatform(nav ?? undefined)).toBe(platform);
});

test("installer addresses: absolute ones as they stand, service paths under the service origin", () => {
  const base = "https://api.quvo.test:8443/api/users/";
  expect(resolveInstallerUrl(r("1", { mac_url: "downloads/app.dmg" }), "mac", base)).toBe(
    "https://api.quvo.test:8443/downloads/app.dmg",
  );
  expect(resolveInstallerUrl(r("1", { mac_url: " ", macos_url: "/d/app.dmg" }), "mac", base)).toBe(
    "https://api.quvo.test:8443/d/app.dmg",
  );
  expect(resolveInstallerUrl(r("1", { windowsUrl: " HTTP://cdn.test/s.exe " }), "windows", base)).toBe(
    "HTTP://cdn.test/s.exe",
  );
  expect(resolveInstallerUrl(r("1", { linux_url: "l.deb" }), "beos", base)).toBe("https://api.quvo.test:8443/l.deb");
  expect(resolveInstallerUrl(r("1", { mac_url: "x.dmg" }), "linux", base)).toBe("");
  expect(resolveInstallerUrl(r("1", { linux_url: "l.deb" }), "linux", "not a url")).toBe("https://localhost/l.deb");
});

test.each([
  ["https://h.test/downloads/", FALLBACK_INSTALLER_NAME],
  ["https://h.test/My%20Setup.dmg", "My Setup.dmg"],
  ["https://h.test/a%2Fb.dmg", FALLBACK_INSTALLER_NAME],
  ["https://h.test/a%5Cb.dmg", FALLBACK_INSTALLER_NAME],
  ["https://h.test/%2E%2E", FALLBACK_INSTALLER_NAME],
  ["https://h.test/%E0%A4%A", FALLBACK_INSTALLER_NAME],
  ["not a url", FALLBACK_INSTALLER_NAME],
  ["https://h.test/quvo.deb?x=1", "quvo.deb"],
])("installerFileName(%j) is %j", (url, name) => {
  expect(installerFileName(url)).toBe(name);
});

describe("downloadRelease in the shell", () => {
  let bridge: FakeBridge;
  afterEach(() => bridge.uninstall());

  test("saves into the Downloads folder and passes every progress message on", async () => {
    bridge = installFakeBridge({
      "plugin:path|resolve_directory": () => "/home/u/Downloads",
      "plugin:path|join": (args) => (args.paths as string[]).join("/"),
      download_release: ({ onProgress }) => {
        const channel = onProgress as unknown as { onmessage: (m: unknown) => void };
        channel.onmessage({ loaded: 0, total: 0, percent: 0 });
        channel.onmessage({ loaded: 9, total: 9, percent: 95 });
        return 9;
      },
    });
    const seen: number[] = [];
    await expect(downloadRelease("https://h.test/Quvo%20Setup.deb", (p) => seen.push(p.percent))).resolves.toBe(
      "/home/u/Downloads/Quvo Setup.deb",
    );
    expect(seen).toEqual([0, 95]);
    expect(bridge.calls.find((c) => c.command === "download_release")?.args).toMatchObject({
      url: "https://h.test/Quvo%20Setup.deb",
      destPath: "/home/u/Downloads/Quvo Setup.deb",
    });
  });

  test.each([
    ["Download failed (404 Not Found)", "Download failed (404 Not Found)"],
    ["Download failed: could not resolve host", "Download failed: could not resolve host"],
    [
      "Save error: No space left on device (os error 28)",
      "Could not download from update server. Save error: No space left on device (os error 28)",
    ],
    [
      "Download read error: transfer closed",
      "Could not download from update server. Download read error: transfer closed",
    ],
  ])("the native failure %j is shown as %j", async (native, shown) => {
    bridge = installFakeBridge({
      "plugin:path|resolve_directory": () => "/d",
      "plugin:path|join": () => "/d/x",
      download_release: () => {
        throw native;
      },
    });
    await expect(downloadRelease("https://h.test/x")).rejects.toThrow(shown);
  });

  test("a failing path service gets the prefix; an empty address fails at once", async () => {
    bridge = installFakeBridge({
      "plugin:path|resolve_directory": () => {
        throw "the download directory cannot be resolved here";
      },
    });
    await expect(downloadRelease("https://h.test/x")).rejects.toThrow(
      "Could not download from update server. the download directory cannot be resolved here",
    );
    await expect(downloadRelease("  ")).rejects.toThrow("No download URL");
  });
});
