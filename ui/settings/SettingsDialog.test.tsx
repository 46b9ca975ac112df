import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { APP_SETTINGS_KEY, AppSettingsStore, ThemeProvider, type NativeResponseInfo } from "../foundation";
import { installFakeBridge, type FakeBridge, type FakeHandlers } from "../test-support/foundation";
import { SettingsDialog } from "./SettingsDialog";

vi.mock("../foundation", async (importOriginal) => {
  const foundation = await importOriginal<typeof import("../foundation")>();
  return { ...foundation, buildSettings: { ...foundation.buildSettings, proxyTestUrl: "https://probe.test/" } };
});

const answer = (status: number): NativeResponseInfo => ({
  status,
  statusText: "",
  body: "",
  contentType: "",
  timeMs: 1,
  sizeBytes: 0,
  headers: {},
});

/** A shell whose credential store is a map, so a test sees where the password went. */
function shell(handlers: FakeHandlers = {}) {
  const secrets = new Map<string, string>();
  const bridge = installFakeBridge({
    "plugin:secrets|get": ({ name }) => secrets.get(String(name)) ?? null,
    "plugin:secrets|set": ({ name, value }) => void secrets.set(String(name), String(value)),
    "plugin:secrets|delete": ({ name }) => void secrets.delete(String(name)),
    get_request_logs: () => [],
    ...handlers,
  });
  return { bridge, secrets };
}

function dialog(props: Partial<Parameters<typeof SettingsDialog>[0]> = {}) {
  const onClose = vi.fn();
  const view = render(
    <ThemeProvider>
      <SettingsDialog isOpen onClose={onClose} {...props} />
    </ThemeProvider>,
  );
  return { onClose, ...view };
}

const field = (name: string) => screen.getByRole("textbox", { name }) as HTMLInputElement;
const passwordField = () => screen.getByLabelText("Custom proxy password") as HTMLInputElement;
const status = () => screen.getByRole("status");

async function openNetwork() {
  await userEvent.click(screen.getByRole("tab", { name: "Network" }));
}

async function typeProxy(url: string, username = "", password = "") {
  for (const [input, text] of [
    [field("Custom proxy URL for requests"), url],
    [field("Custom proxy username"), username],
    [passwordField(), password],
  ] as const) {
    await userEvent.clear(input);
    if (text) await userEvent.type(input, text);
  }
}

let bridge: FakeBridge | undefined;

beforeEach(async () => {
  AppSettingsStore.getState().applyCustomProxy({ url: "", username: "", password: "" });
  AppSettingsStore.getState().setLogTimezone("UTC");
  await AppSettingsStore.credentialWritesSettled();
});
afterEach(() => bridge?.uninstall());

describe("SettingsDialog", () => {
  test("opens on Appearance with its four tabs in order; choosing a theme applies it at once", async () => {
    ({ bridge } = shell());
    dialog();
    expect(screen.getByRole("heading", { name: "Settings" })).toBeInTheDocument();
    const tabs = within(screen.getByRole("tablist", { name: "Settings sections" })).getAllByRole("tab");
    expect(tabs.map((t) => t.textContent)).toEqual(["Appearance", "Network", "Request logs", "Help"]);
    expect(tabs[0]).toHaveAttribute("aria-selected", "true");
    await userEvent.click(screen.getByRole("button", { name: /Quvo Dark/ }));
    expect(screen.getByText("Dark", { selector: "strong" })).toBeInTheDocument();
    expect(document.documentElement).toHaveClass("dark");
    expect(localStorage.getItem("quvo-theme")).toBe("dark");
    await userEvent.click(screen.getByRole("button", { name: /Quvo Light/ }));
    expect(document.documentElement).not.toHaveClass("dark");
  });

  test("a proxy that passes its test is stored, its password only in the credential store", async () => {
    let shell_: ReturnType<typeof shell>;
    ({ bridge } = shell_ = shell({ send_http_request: () => answer(502) }));
    dialog();
    await openNetwork();
    expect(status()).toHaveTextContent("No custom proxy confirmed yet.");
    await typeProxy("  http://proxy.test:3128 ", " ana ", " pw ");
    await userEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await waitFor(() => expect(status()).toHaveTextContent("Connected. probe.test responded with HTTP 502."));
    expect(AppSettingsStore.getState()).toMatchObject({
      customProxyUrl: "http://proxy.test:3128",
      customProxyUsername: "ana",
      customProxyPassword: " pw ",
    });
    await AppSettingsStore.credentialWritesSettled();
    expect(shell_.secrets.get("custom-proxy-password")).toBe(" pw ");
    expect(localStorage.getItem(APP_SETTINGS_KEY)).not.toContain("pw");
  });

  test("a refused login keeps the previously confirmed proxy; reopening shows the stored values", async () => {
    AppSettingsStore.getState().applyCustomProxy({ url: "http://old.test:1", username: "old", password: "old-pw" });
    ({ bridge } = shell({ send_http_request: () => answer(407) }));
    const { rerender } = dialog();
    await openNetwork();
    expect(status()).toHaveTextContent("Active: http://old.test:1");
    await typeProxy("http://new.test:2", "new", "bad");
    await userEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await waitFor(() =>
      expect(status()).toHaveTextContent("Proxy authentication failed. Check username and password."),
    );
    expect(status()).toHaveAttribute("data-ok", "false");
    expect(AppSettingsStore.getState()).toMatchObject({
      customProxyUrl: "http://old.test:1",
      customProxyUsername: "old",
      customProxyPassword: "old-pw",
    });
    // Typing clears the last result.
    await userEvent.type(field("Custom proxy username"), "x");
    expect(status()).toHaveTextContent("Active: http://old.test:1");

    rerender(
      <ThemeProvider>
        <SettingsDialog isOpen={false} onClose={() => {}} />
      </ThemeProvider>,
    );
    rerender(
      <ThemeProvider>
        <SettingsDialog isOpen onClose={() => {}} />
      </ThemeProvider>,
    );
    // The dialog opens on its first tab again, with the stored proxy in the fields.
    expect(screen.getByRole("tab", { name: "Appearance" })).toHaveAttribute("aria-selected", "true");
    await openNetwork();
    expect(field("Custom proxy URL for requests").value).toBe("http://old.test:1");
    expect(field("Custom proxy username").value).toBe("old");
    expect(passwordField().value).toBe("old-pw");
    expect(status()).toHaveTextContent("Active: http://old.test:1");
  });

  test("typed, unconfirmed proxy values stay through visits to other sections until the dialog closes", async () => {
    AppSettingsStore.getState().applyCustomProxy({ url: "http://old.test:1", username: "old", password: "old-pw" });
    ({ bridge } = shell({ send_http_request: () => answer(407) }));
    dialog();
    await openNetwork();
    await typeProxy("http://new.test:2", "new", "bad");
    await userEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await waitFor(() => expect(status()).toHaveTextContent("Proxy authentication failed."));
    await userEvent.clear(field("Custom proxy URL for requests"));
    await userEvent.type(field("Custom proxy URL for requests"), "http://typed.test:3");
    for (const other of ["Request logs", "Appearance", "Help"]) {
      await userEvent.click(screen.getByRole("tab", { name: other }));
      await openNetwork();
    }
    expect(field("Custom proxy URL for requests").value).toBe("http://typed.test:3");
    expect(field("Custom proxy username").value).toBe("new");
    expect(passwordField().value).toBe("bad");
    expect(status()).toHaveTextContent("Active: http://old.test:1");
    expect(AppSettingsStore.getState().customProxyUrl).toBe("http://old.test:1");
  });

  test("an empty (or blank) address clears the stored proxy without any test", async () => {
    AppSettingsStore.getState().applyCustomProxy({ url: "http://old.test:1", username: "old", password: "old-pw" });
    const made = shell({ send_http_request: () => answer(200) });
    bridge = made.bridge;
    await AppSettingsStore.credentialWritesSettled();
    dialog();
    await openNetwork();
    await typeProxy("   ", "still typed", "typed");
    await userEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await waitFor(() => expect(status()).toHaveTextContent("Custom proxy cleared."));
    expect(AppSettingsStore.getState()).toMatchObject({
      customProxyUrl: "",
      customProxyUsername: "",
      customProxyPassword: "",
    });
    expect(bridge.commands()).not.toContain("send_http_request");
    await AppSettingsStore.credentialWritesSettled();
    expect(made.secrets.has("custom-proxy-password")).toBe(false);
  });

  test("a test still running when the dialog closes still stores the proxy when it passes", async () => {
    let pass: (info: NativeResponseInfo) => void = () => {};
    ({ bridge } = shell({ send_http_request: () => new Promise<NativeResponseInfo>((resolve) => (pass = resolve)) }));
    const { unmount } = dialog();
    await openNetwork();
    await typeProxy("http://late.test:8080", "ana", "pw");
    await userEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await waitFor(() => expect(bridge!.commands()).toContain("send_http_request"));
    unmount();
    pass(answer(200));
    await waitFor(() =>
      expect(AppSettingsStore.getState()).toMatchObject({
        customProxyUrl: "http://late.test:8080",
        customProxyUsername: "ana",
        customProxyPassword: "pw",
      }),
    );
  });

  test("outside the desktop app the test says so and nothing is stored", async () => {
    dialog();
    await openNetwork();
    await typeProxy("http://proxy.test:3128");
    await userEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await waitFor(() => expect(status()).toHaveTextContent("Proxy test is only available in the desktop app."));
    expect(AppSettingsStore.getState().customProxyUrl).toBe("");
  });

  test("the two system-proxy switches are stored at once", async () => {
    ({ bridge } = shell());
    AppSettingsStore.getState().setUseSystemProxyForApp(false);
    AppSettingsStore.getState().setUseSystemProxyForRequests(false);
    dialog();
    await openNetwork();
    await userEvent.click(screen.getByRole("switch", { name: "Use system proxy for requests" }));
    expect(AppSettingsStore.getState()).toMatchObject({ useSystemProxyForRequests: true, useSystemProxyForApp: false });
    await userEvent.click(screen.getByRole("switch", { name: "Use system proxy for app" }));
    expect(AppSettingsStore.getState().useSystemProxyForApp).toBe(true);
    expect(JSON.parse(localStorage.getItem(APP_SETTINGS_KEY)!).state).toMatchObject({
      useSystemProxyForRequests: true,
      useSystemProxyForApp: true,
    });
  });

  test("the log's time zone: a stored zone outside the list selects nothing; a choice is stored", async () => {
    ({ bridge } = shell());
    AppSettingsStore.getState().setLogTimezone("Australia/Sydney");
    dialog();
    await userEvent.click(screen.getByRole("tab", { name: "Request logs" }));
    const select = screen.getByRole("button", { name: /Log timezone/ });
    expect(select).not.toHaveTextContent(/Tokyo|UTC|London/);
    expect(screen.getByText("Australia/Sydney")).toBeInTheDocument(); // the viewer still uses it
    await userEvent.click(select);
    await userEvent.click(await screen.findByRole("option", { name: "Tokyo" }));
    expect(AppSettingsStore.getState().logTimezone).toBe("Asia/Tokyo");
    expect(screen.getByRole("button", { name: /Log timezone/ })).toHaveTextContent("Tokyo");
  });

  test("Start onboarding closes the dialog first and starts the tour 160 ms later", async () => {
    const onStartOnboarding = vi.fn();
    const { onClose } = dialog({ onStartOnboarding });
    await userEvent.click(screen.getByRole("tab", { name: "Help" }));
    expect(screen.getByText("5) Set URL/method in request bar and press Send.")).toBeInTheDocument();
    vi.useFakeTimers();
    try {
      fireEvent.click(screen.getByRole("button", { name: "Start onboarding" }));
      expect(onClose).toHaveBeenCalledTimes(1);
      act(() => vi.advanceTimersByTime(159));
      expect(onStartOnboarding).not.toHaveBeenCalled();
      act(() => vi.advanceTimersByTime(1));
      expect(onStartOnboarding).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
    }
  });
});
