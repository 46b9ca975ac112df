import { QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { ThemeProvider } from "../foundation";
import { installFakeBridge, type FakeBridge } from "../test-support/foundation";
import { ServiceApiClient } from "./client";
import { unwrapEnvelope } from "./envelope";
import { NativeHttpAdapter } from "./nativeHttpAdapter";
import { PENDING_REFERRAL_KEY } from "./onboardingFlags";
import { queryClient } from "./queryClient";
import {
  MemberSession,
  SessionExpiredStore,
  getMemberToken,
  memberTokenReady,
  onSessionEnded,
  onSessionStarted,
  resetSessionGuard,
  saveMemberToken,
} from "./session";
import { SignInPage } from "./SignInPage";

// These drive whole pages with typed keys: on a loaded machine that takes more than the default time.
vi.setConfig({ testTimeout: 30_000 });

// A service behind the fake native engine: each test says how "/login" and the rest answer.
type Reply = { status: number; body: unknown };
let loginReply: (body: Record<string, unknown>) => Reply;
let otherReply: Reply;
const secrets = new Map<string, string>();
let secretsAnswerWith: ((value: string) => string) | undefined;
let bridge: FakeBridge;

beforeAll(async () => {
  // The code boxes ask where the pointer is; jsdom has no layout.
  document.elementFromPoint ??= () => null;
  bridge = installFakeBridge({
    send_http_request: ({ url, body }) => {
      const reply = String(url).endsWith("/login")
        ? loginReply(JSON.parse(String(body)) as Record<string, unknown>)
        : otherReply;
      const text = JSON.stringify(reply.body);
      return {
        body: text,
        contentType: "application/json",
        status: reply.status,
        statusText: "",
        timeMs: 1,
        sizeBytes: text.length,
        headers: {},
      };
    },
    "plugin:secrets|get": ({ name }) => {
      const value = secrets.get(String(name)) ?? null;
      return value !== null && secretsAnswerWith ? secretsAnswerWith(value) : value;
    },
    "plugin:secrets|set": ({ name, value }) => void secrets.set(String(name), String(value)),
    "plugin:secrets|delete": ({ name }) => void secrets.delete(String(name)),
  });
  ServiceApiClient.defaults.baseURL = "https://service.test/api/users";
  ServiceApiClient.defaults.adapter = NativeHttpAdapter;
  await memberTokenReady();
});
afterAll(() => bridge.uninstall());
afterEach(() => {
  secretsAnswerWith = undefined;
  resetSessionGuard();
  localStorage.clear();
  secrets.clear();
});

const logins = () =>
  bridge.calls.filter((c) => c.command === "send_http_request" && String(c.args.url).endsWith("/login"));

describe("saving the token", () => {
  test("the trimmed token goes to the credential store, the marker holds none, and the start is announced", async () => {
    const started = vi.fn();
    const off = onSessionStarted(started);
    await expect(saveMemberToken("  tok-7 ")).resolves.toBe(true);
    off();
    expect(secrets.get("member-token")).toBe("tok-7");
    expect(localStorage.getItem(MemberSession.key)).toBe("{}");
    expect(getMemberToken()).toBe("tok-7");
    expect(started).toHaveBeenCalledTimes(1);
  });

  test("a store that gives back something else, or a blank token, is a failure and leaves no session", async () => {
    secretsAnswerWith = (value) => `${value}-changed`;
    const started = vi.fn();
    const off = onSessionStarted(started);
    await expect(saveMemberToken("tok-8")).resolves.toBe(false);
    await expect(saveMemberToken("   ")).resolves.toBe(false);
    off();
    expect(started).not.toHaveBeenCalled();
    // No marker is left behind, so the member is not taken for signed in without a token.
    expect(localStorage.getItem(MemberSession.key)).toBeNull();
  });
});

test("many calls refused at once end the session once: one dialog, one cache clear, one stop", async () => {
  await saveMemberToken("tok-storm");
  otherReply = { status: 401, body: { status: false, message: "Unauthenticated." } };
  const ended = vi.fn();
  const off = onSessionEnded(ended);
  const clear = vi.spyOn(queryClient, "clear");
  const open = vi.spyOn(SessionExpiredStore.getState(), "open");
  try {
    const calls = Array.from({ length: 6 }, () =>
      unwrapEnvelope(ServiceApiClient.get("/workspaces")).catch((e: unknown) => e),
    );
    const failures = await Promise.all(calls);
    expect(failures.every((f) => f instanceof Error)).toBe(true);
    expect(ended).toHaveBeenCalledTimes(1);
    expect(clear).toHaveBeenCalledTimes(1);
    expect(SessionExpiredStore.getState().isOpen).toBe(true);
    expect(localStorage.getItem(MemberSession.key)).toBeNull();
    expect(getMemberToken()).toBeNull();
    await waitFor(() => expect(secrets.has("member-token")).toBe(false));
    // "Sign in again" re-arms it: the next refused token ends the session again.
    resetSessionGuard();
    expect(SessionExpiredStore.getState().isOpen).toBe(false);
    await unwrapEnvelope(ServiceApiClient.get("/workspaces")).catch(() => undefined);
    expect(ended).toHaveBeenCalledTimes(2);
  } finally {
    off();
    clear.mockRestore();
    open.mockRestore();
  }
});

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

function renderSignIn() {
  return render(
    <QueryClientProvider client={queryClient}>
      <ThemeProvider>
        <MemoryRouter initialEntries={["/login"]}>
          <Routes>
            <Route path="/login" element={<SignInPage />} />
            <Route path="*" element={<Where />} />
          </Routes>
        </MemoryRouter>
      </ThemeProvider>
    </QueryClientProvider>,
  );
}

describe("the sign-in page", () => {
  test("nine digits and a space enable the button, yet nothing is sent", async () => {
    const user = userEvent.setup();
    renderSignIn();
    const before = logins().length;
    await user.type(screen.getByPlaceholderText("Phone number"), "091200000 ");
    const send = screen.getByRole("button", { name: "Send verification code" });
    expect(send).toBeEnabled();
    await user.click(send);
    await user.keyboard("{Enter}");
    expect(logins().length).toBe(before);
  });

  test("a refused number shows the service's text under the field, and typing clears it", async () => {
    loginReply = () => ({
      status: 422,
      body: {
        status: false,
        message: "The given data was invalid.",
        errors: { phone: ["The phone format is invalid."] },
      },
    });
    const user = userEvent.setup();
    renderSignIn();
    await user.type(screen.getByPlaceholderText("Phone number"), "0912000000{Enter}");
    const phone = screen.getByPlaceholderText("Phone number");
    await waitFor(() => expect(phone).toHaveAccessibleDescription("The phone format is invalid."));
    await user.type(phone, "0");
    expect(phone).toHaveAccessibleDescription("");
  });

  test("a code request with no answer toasts Network error; a message that is not text gives the page's own", async () => {
    const user = userEvent.setup();
    renderSignIn();
    const toastOf = async (text: string) =>
      (await screen.findByText(text)).closest("[data-sonner-toast]") as HTMLElement;
    loginReply = () => {
      throw "NetworkError: Connection timed out after 20000 milliseconds";
    };
    await user.type(screen.getByPlaceholderText("Phone number"), "09121112233{Enter}");
    expect(await toastOf("Network error")).not.toBeNull();
    expect(screen.queryByText(/Connection timed out/)).toBeNull();

    loginReply = () => ({ status: 422, body: { status: false, message: { text: "not a text" } } });
    await user.keyboard("{Enter}");
    expect(await toastOf("We couldn’t send the verification code.")).not.toBeNull();

    // The service's texts, one a line, stay one a line in the toast.
    loginReply = () => ({
      status: 422,
      body: { status: false, errors: { phone: ["Too short."], code: "Too many tries." } },
    });
    await user.keyboard("{Enter}");
    const listed = await waitFor(() =>
      [...document.querySelectorAll<HTMLElement>("[data-sonner-toast]")].find((t) =>
        t.textContent?.includes("Too short."),
      ),
    );
    expect(listed?.textContent).toContain("Too short.\nToo many tries.");
    expect(listed?.style.whiteSpace).toBe("pre-line");
  });

  test("a new member's code stores the token found only as data.access_token and leads to the referral page", async () => {
    loginReply = (body) =>
      body.step === 1
        ? { status: 200, body: { status: true, message: "Code sent." } }
        : body.code === "123456"
          ? {
              status: 200,
              body: { status: true, message: "Welcome!", data: { access_token: "tok-new", is_new: true } },
            }
          : { status: 422, body: { status: false, message: "Invalid code." } };
    const user = userEvent.setup();
    renderSignIn();
    await user.type(screen.getByPlaceholderText("Phone number"), "09121112233{Enter}");
    expect(await screen.findByText("Enter the 6-digit code sent to")).toBeInTheDocument();
    expect(screen.getByText("09121112233")).toBeInTheDocument();
    expect(screen.getByText("2:00")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Edit number" })).toBeDisabled();
    const verify = screen.getByRole("button", { name: "Verify & continue" });
    await waitFor(() => expect(screen.getByLabelText("Verification code")).toHaveFocus());
    await user.keyboard("12a34");
    expect(verify).toBeDisabled();
    await user.keyboard("50{Enter}");
    expect(await screen.findByRole("alert")).toHaveTextContent("Invalid code.");
    await user.keyboard("{Backspace}6");
    expect(screen.queryByRole("alert")).toBeNull();
    await user.click(verify);
    expect(await screen.findByTestId("where")).toHaveTextContent("/referral");
    expect(secrets.get("member-token")).toBe("tok-new");
    expect(localStorage.getItem(PENDING_REFERRAL_KEY)).toBe("1");
    expect(logins().at(-1)!.args.body).toBe(JSON.stringify({ mobile: "09121112233", step: 2, code: "123456" }));
  });

  test("a 401 from the code step shows the service's text under the code and opens no dialog", async () => {
    loginReply = (body) =>
      body.step === 1
        ? { status: 200, body: { status: true } }
        : { status: 401, body: { status: false, message: "Code expired." } };
    const user = userEvent.setup();
    renderSignIn();
    await user.type(screen.getByPlaceholderText("Phone number"), "09121112233{Enter}");
    await screen.findByText("Enter the 6-digit code sent to");
    await waitFor(() => expect(screen.getByLabelText("Verification code")).toHaveFocus());
    await user.keyboard("654321{Enter}");
    expect(await screen.findByRole("alert")).toHaveTextContent("Code expired.");
    expect(SessionExpiredStore.getState().isOpen).toBe(false);
    expect(screen.queryByTestId("where")).toBeNull();
  });

  test("the countdown runs down to a resend that goes back to the kept number", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      loginReply = () => ({ status: 200, body: { status: true } });
      const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
      renderSignIn();
      await user.type(screen.getByPlaceholderText("Phone number"), "09121112233{Enter}");
      await screen.findByText("2:00");
      for (let i = 0; i < 120; i++) await act(() => vi.advanceTimersByTimeAsync(1000));
      expect(screen.getByRole("button", { name: "Edit number" })).toBeEnabled();
      await user.click(screen.getByRole("button", { name: "Resend code" }));
      expect(screen.getByPlaceholderText("Phone number")).toHaveValue("09121112233");
    } finally {
      vi.useRealTimers();
    }
  }, 30_000);
});
