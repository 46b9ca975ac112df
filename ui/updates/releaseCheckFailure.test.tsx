// A manual release check whose list cannot be fetched says that the check failed, even when a
// list from before is still held (the list query's own refetch, not a stand-in).
import { QueryClient, QueryClientProvider, useQuery } from "@tanstack/react-query";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ReactNode } from "react";
import { ApiError, type AppRelease } from "../service";
import { toast } from "../foundation";
import { installFakeBridge, type FakeBridge } from "../test-support/foundation";
import { AppUpdaterProvider } from "./AppUpdater";
import { CheckForUpdatesButton } from "./CheckForUpdatesButton";
import { checkFailedText } from "./latestToast";

const list = vi.hoisted(() => ({ fetch: vi.fn<() => Promise<AppRelease[]>>() }));
vi.mock("../service", async (original) => ({
  ...(await original<typeof import("../service")>()),
  useAppVersions: () => useQuery({ queryKey: ["app-versions"], queryFn: list.fetch, retry: false }),
}));
vi.mock("../foundation", async (original) => ({
  ...(await original<typeof import("../foundation")>()),
  selfUpdateSupported: () => false,
}));

let bridge: FakeBridge;
beforeEach(() => {
  list.fetch.mockReset();
  bridge = installFakeBridge({ "plugin:app|version": () => "1.0.5" });
});
afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

function mount(children: ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return render(<QueryClientProvider client={client}>{children}</QueryClientProvider>);
}

test.each([
  [
    "the service's reason",
    new ApiError({ status: false, message: "Network error" }),
    "Could not check for updates.\nNetwork error",
  ],
  ["a failure that is not an error value", "offline", "Could not check for updates."],
])("a failed check says so, with %s, never the latest-version toast", async (_name, failure, text) => {
  const error = vi.spyOn(toast, "error").mockImplementation(() => 0);
  const success = vi.spyOn(toast, "success").mockImplementation(() => 0);
  list.fetch
    .mockResolvedValueOnce([{ version: "1.0.5", status: "latest" } as AppRelease])
    .mockRejectedValueOnce(failure);
  mount(
    <AppUpdaterProvider>
      <CheckForUpdatesButton />
    </AppUpdaterProvider>,
  );
  await waitFor(() => expect(list.fetch).toHaveBeenCalledTimes(1));
  await userEvent.click(await screen.findByRole("button", { name: /Check for updates \(v1\.0\.5\)/ }));
  await waitFor(() => expect(error).toHaveBeenCalledWith(text));
  expect(list.fetch).toHaveBeenCalledTimes(2);
  expect(success).not.toHaveBeenCalled();
  expect(screen.getByRole("button", { name: /Check for updates/ })).toBeEnabled();
});

test.each([
  [null, "Could not check for updates."],
  ["  ", "Could not check for updates."],
  ["Server error.\nTry later", "Could not check for updates.\nServer error.\nTry later"],
])("the failed-check text for %j", (reason, text) => expect(checkFailedText(reason)).toBe(text));
