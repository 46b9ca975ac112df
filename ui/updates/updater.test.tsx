import { act, configure, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { AppRelease } from "../service";
import { installFakeBridge, type FakeBridge, type FakeHandlers } from "../test-support/foundation";
import { AppUpdaterProvider, useAppUpdater } from "./AppUpdater";
import { CheckForUpdatesButton } from "./CheckForUpdatesButton";
import { KNOWN_VERSION_KEY } from "./releaseCheck";
import { UpdateDialogs } from "./UpdateDialogs";
import { NO_RELEASE_MESSAGE } from "./updateErrorText";
import { progressAfter } from "./useSelfUpdate";

// Whole dialogs render in jsdom here; on a loaded machine that takes seconds.
vi.setConfig({ testTimeout: 30_000 });
configure({ asyncUtilTimeout: 5_000 });

const versions = vi.hoisted(() => ({
  data: undefined as AppRelease[] | undefined,
  refetch: vi.fn(),
}));
vi.mock("../service", async (original) => ({
  ...(await original<typeof import("../service")>()),
  useAppVersions: () => ({ data: versions.data, refetch: versions.refetch }),
}));
const supported = vi.hoisted(() => ({ value: true }));
vi.mock("../foundation", async (original) => ({
  ...(await original<typeof import("../foundation")>()),
  selfUpdateSupported: () => supported.value,
}));
const toasts = vi.hoisted(() => ({ shown: [] as (string | null)[] }));
vi.mock("./latestToast", async (original) => ({
  ...(await original<typeof import("./latestToast")>()),
  showLatestVersionToast: (v: string | null) => toasts.shown.push(v),
}));

let bridge: FakeBridge | null = null;
function shell(handlers: FakeHandlers) {
  bridge = installFakeBridge({ "plugin:app|version": () => "1.0.5", ...handlers });
  return bridge;
}
beforeEach(() => {
  versions.data = undefined;
  versions.refetch = vi.fn(async () => ({ data: versions.data }));
  supported.value = true;
  toasts.shown = [];
  localStorage.clear();
});
afterEach(() => {
  bridge?.uninstall();
  bridge = null;
  vi.useRealTimers();
});

function mount() {
  return render(
    <AppUpdaterProvider>
      <CheckForUpdatesButton />
      <UpdateDialogs />
    </AppUpdaterProvider>,
  );
}
const press = async () => userEvent.click(await screen.findByRole("button", { name: /Check for updates/ }));

test("the hooks refuse to work outside the provider", () => {
  const Probe = () => (useAppUpdater(), null);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  expect(() => render(<Probe />)).toThrow("useAppUpdater must be used within AppUpdaterProvider");
});

test("outside the shell there is no button and nothing is checked", () => {
  mount();
  expect(screen.queryByRole("button", { name: /Check for updates/ })).toBeNull();
});

test("an offered update downloads with progress, installs and restarts", async () => {
  let release!: () => void;
  const gate = new Promise<void>((resolve) => (release = resolve));
  const b = shell({
    "plugin:updater|check": () => ({
      version: "1.0.6",
      currentVersion: "1.0.5",
      body: "  Faster sends.\nFewer bugs.  ",
    }),
    "plugin:updater|download_and_install": async (args) => {
      const channel = args.onEvent as { onmessage: (m: unknown) => void };
      channel.onmessage({ event: "Started", data: { contentLength: null } });
      channel.onmessage({ event: "Progress", data: { chunkLength: 500 } });
      await gate;
      channel.onmessage({ event: "Finished" });
      return null;
    },
    "plugin:process|restart": () => null,
  });
  mount();
  await waitFor(() => expect(screen.getByRole("button", { name: "Check for updates (v1.0.5)" })).toBeInTheDocument());
  await press();
  const dialog = await screen.findByRole("dialog", { name: "Software update" });
  expect(dialog).toHaveTextContent("New version available");
  expect(dialog).toHaveTextContent("v1.0.5→v1.0.6");
  expect(dialog).toHaveTextContent("Release notesFaster sends. Fewer bugs.");
  expect(versions.refetch).not.toHaveBeenCalled();
  await userEvent.click(screen.getByRole("button", { name: "Update now" }));
  // Without a total length the bar stays at 0 % until the end.
  await waitFor(() => expect(dialog).toHaveTextContent("Updating to v1.0.6"));
  expect(dialog).toHaveTextContent("Downloading files…0%");
  expect(screen.queryByRole("button", { name: "Close" })).toBeNull();
  release();
  await waitFor(() => expect(b.commands()).toContain("plugin:process|restart"));
  expect(b.commands().indexOf("plugin:updater|download_and_install")).toBeLessThan(
    b.commands().indexOf("plugin:process|restart"),
  );
  expect(screen.getByRole("dialog", { name: "Software update" })).toHaveTextContent("Installing update…—");
});

test("progress follows the chunks against the announced length and never passes 100", () => {
  const totals = { total: 0, received: 0 };
  let p = progressAfter({ event: "Started", data: { contentLength: 1000 } }, totals, 0);
  expect(p).toBe(0);
  p = progressAfter({ event: "Progress", data: { chunkLength: 333 } }, totals, p);
  expect(p).toBe(33);
  p = progressAfter({ event: "Progress", data: { chunkLength: 2000 } }, totals, p);
  expect(p).toBe(100);
  expect(progressAfter({ event: "Finished" }, totals, p)).toBe(100);
});

test("a 404 from the endpoint opens the dialog failed, and the release check does not run", async () => {
  shell({
    "plugin:updater|check": () => {
      throw "Could not fetch the release manifest: https://h/latest.json answered 404 Not Found";
    },
  });
  versions.data = [{ version: "9.0.0", status: "latest" }];
  mount();
  await press();
  const dialog = await screen.findByRole("dialog", { name: "Software update" });
  expect(dialog).toHaveTextContent("Something went wrong");
  expect(dialog).toHaveTextContent(NO_RELEASE_MESSAGE);
  expect(dialog).toHaveTextContent("Error code: ERR_DOWNLOAD_FAILED");
  expect(versions.refetch).not.toHaveBeenCalled();
  await userEvent.click(screen.getByText("Dismiss", { selector: "button" }));
  await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
});

test("nothing newer from the updater: the latest-version toast, then the release list's turn", async () => {
  shell({ "plugin:updater|check": () => null });
  versions.data = [{ version: "1.0.5", status: "latest" }];
  mount();
  await waitFor(() => expect(screen.getByRole("button", { name: "Check for updates (v1.0.5)" })).toBeInTheDocument());
  await press();
  await waitFor(() => expect(versions.refetch).toHaveBeenCalledTimes(1));
  // Both checks found the installed version the latest one; the release's version is now known.
  await waitFor(() => expect(toasts.shown).toEqual(["1.0.5", "1.0.5"]));
  expect(localStorage.getItem(KNOWN_VERSION_KEY)).toBe("1.0.5");
});

test("Later returns to idle; the next press offers the same update again", async () => {
  const b = shell({ "plugin:updater|check": () => ({ version: "1.0.6" }) });
  mount();
  await press();
  await userEvent.click(await screen.findByRole("button", { name: "Later" }));
  await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
  await press();
  expect(await screen.findByRole("dialog", { name: "Software update" })).toHaveTextContent("New version available");
  expect(b.commands().filter((c) => c === "plugin:updater|check")).toHaveLength(2);
});

test("without the signed updater in the build only the release list is asked", async () => {
  supported.value = false;
  const b = shell({});
  versions.data = [{ version: "1.0.7", status: "latest", linux_url: "https://h.test/quvo.deb" }];
  mount();
  await press();
  expect(await screen.findByRole("dialog", { name: "App update" })).toHaveTextContent("Version 1.0.7 is available");
  expect(b.commands()).not.toContain("plugin:updater|check");
});

describe("the release check", () => {
  test("runs once, silently, 4 seconds after the list arrives; a dismissed version is not offered again", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    shell({});
    versions.data = [{ version: "1.0.6", status: "latest", description: "New things" }];
    const view = mount();
    // The timer starts afresh when the installed version arrives.
    await screen.findByRole("button", { name: "Check for updates (v1.0.5)" });
    await act(async () => void (await vi.advanceTimersByTimeAsync(3900)));
    expect(screen.queryByRole("dialog")).toBeNull();
    await act(async () => void (await vi.advanceTimersByTimeAsync(200)));
    const dialog = await screen.findByRole("dialog", { name: "App update" });
    expect(dialog).toHaveTextContent("Version 1.0.6 is available");
    expect(dialog).toHaveTextContent("Installedv1.0.5");
    expect(dialog).toHaveTextContent("New things");
    // No installer for this platform: the note, and Download disabled.
    expect(dialog).toHaveTextContent("No download URL for this platform. Check appVersions on the API.");
    expect(screen.getByRole("button", { name: "Download" })).toBeDisabled();
    await userEvent.click(screen.getByRole("button", { name: "Later" }));
    expect(localStorage.getItem(KNOWN_VERSION_KEY)).toBe("1.0.6");
    view.unmount();

    mount();
    await act(async () => void (await vi.advanceTimersByTimeAsync(5000)));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(toasts.shown).toEqual([]);
    // A manual check offers it all the same.
    supported.value = false;
    await press();
    expect(await screen.findByRole("dialog", { name: "App update" })).toHaveTextContent("Version 1.0.6 is available");
  });

  test("downloads the installer into Downloads and shows where it went; a failure offers Retry", async () => {
    supported.value = false;
    let fail = true;
    shell({
      "plugin:path|resolve_directory": () => "/home/u/Downloads",
      "plugin:path|join": (args) => (args.paths as string[]).join("/"),
      "plugin:opener|reveal_item_in_dir": () => null,
      download_release: () => {
        if (fail) throw "Save error: No space left on device (os error 28)";
        return 3;
      },
    });
    versions.data = [{ version: "1.0.6", status: "latest", linux_url: "https://h.test/quvo_1.0.6.deb" }];
    mount();
    await press();
    await userEvent.click(await screen.findByRole("button", { name: "Download" }));
    const dialog = await screen.findByRole("dialog", { name: "App update" });
    await waitFor(() => expect(dialog).toHaveTextContent("Download failed"));
    expect(dialog).toHaveTextContent(
      "Could not download from update server. Save error: No space left on device (os error 28)",
    );
    expect(localStorage.getItem(KNOWN_VERSION_KEY)).toBeNull();
    fail = false;
    await userEvent.click(screen.getByRole("button", { name: "Retry" }));
    await waitFor(() => expect(dialog).toHaveTextContent("Download complete"));
    expect(dialog).toHaveTextContent("Installer saved to your Downloads folder.");
    expect(screen.getByTitle("/home/u/Downloads/quvo_1.0.6.deb")).toHaveTextContent("quvo_1.0.6.deb");
    expect(localStorage.getItem(KNOWN_VERSION_KEY)).toBe("1.0.6");
    await userEvent.click(screen.getByRole("button", { name: "Show in folder" }));
    await waitFor(() => expect(bridge?.commands()).toContain("plugin:opener|reveal_item_in_dir"));
  });
});
