import { QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { ThemeProvider } from "../foundation";
import { installFakeBridge, type FakeBridge } from "../test-support/foundation";
import { ServiceApiClient } from "./client";
import { NativeHttpAdapter } from "./nativeHttpAdapter";
import { OnboardingTour, TOUR_START_DELAY_MS } from "./OnboardingTour";
import {
  PENDING_REFERRAL_KEY,
  PENDING_TOUR_KEY,
  REFERRAL_SKIPPED_KEY,
  TOUR_COMPLETED_KEY,
  markReferralPending,
  markTourPending,
  openOnboardingTour,
} from "./onboardingFlags";
import { createQueryClient } from "./queryClient";
import { memberInfoKey } from "./queryKeys";
import { ReferralPage } from "./ReferralPage";

// These drive whole pages with typed keys: on a loaded machine that takes more than the default time.
vi.setConfig({ testTimeout: 30_000 });

// The tour component itself is the library's; what is ours is when it runs and what its end marks.
const tour = vi.hoisted(() => ({ starts: 0, onEvent: (() => undefined) as (data: { status: string }) => void }));
vi.mock("react-joyride", async () => {
  const { useEffect } = await import("react");
  return {
    STATUS: { FINISHED: "finished", SKIPPED: "skipped" },
    Joyride: (props: { onEvent: (data: { status: string }) => void }) => {
      tour.onEvent = props.onEvent;
      useEffect(() => void (tour.starts += 1), []);
      return <div data-testid="tour" />;
    },
  };
});

let referralReply: { status: number; body: unknown };
let bridge: FakeBridge;
beforeAll(() => {
  bridge = installFakeBridge({
    send_http_request: () => {
      const text = JSON.stringify(referralReply.body);
      return {
        body: text,
        contentType: "application/json",
        status: referralReply.status,
        statusText: "",
        timeMs: 1,
        sizeBytes: text.length,
        headers: {},
      };
    },
    "plugin:secrets|get": () => null,
  });
  ServiceApiClient.defaults.baseURL = "https://service.test/api/users";
  ServiceApiClient.defaults.adapter = NativeHttpAdapter;
});
afterAll(() => bridge.uninstall());
afterEach(() => localStorage.clear());

const referralCalls = () =>
  bridge.calls.filter((c) => c.command === "send_http_request" && String(c.args.url).endsWith("/referrals"));

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

function renderReferral(mobile?: string) {
  const client = createQueryClient();
  if (mobile) client.setQueryData(memberInfoKey, { mobile });
  markReferralPending();
  render(
    <QueryClientProvider client={client}>
      <ThemeProvider>
        <MemoryRouter initialEntries={["/referral"]}>
          <Routes>
            <Route path="/referral" element={<ReferralPage />} />
            <Route path="*" element={<Where />} />
          </Routes>
        </MemoryRouter>
      </ThemeProvider>
    </QueryClientProvider>,
  );
}

describe("the referral page", () => {
  test.each([
    ["only blanks", "09121112233", "   ", "Enter a referral code."],
    ["no mobile number known", undefined, "AB12CD34", "Could not read your mobile number. Try again from login."],
  ])("%s: a toast and no call", async (_name, mobile, code, text) => {
    const user = userEvent.setup();
    renderReferral(mobile);
    const before = referralCalls().length;
    await user.type(screen.getByLabelText("Referral code"), code);
    await user.click(screen.getByRole("button", { name: "Apply code" }));
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(referralCalls().length).toBe(before);
    expect(localStorage.getItem(PENDING_REFERRAL_KEY)).toBe("1");
  });

  test("a refused code keeps the member on the page with the service's message and the flags as they were", async () => {
    referralReply = { status: 422, body: { status: false, message: "This referral code does not exist." } };
    const user = userEvent.setup();
    renderReferral("09121112233");
    expect(screen.getByText("09121112233")).toBeInTheDocument();
    await user.type(screen.getByLabelText("Referral code"), " ab12 ");
    await user.click(screen.getByRole("button", { name: "Apply code" }));
    expect(await screen.findByText("This referral code does not exist.")).toBeInTheDocument();
    expect(JSON.parse(String(referralCalls().at(-1)!.args.body))).toEqual({
      mobile: "09121112233",
      referral_code: "ab12",
    });
    expect(screen.queryByTestId("where")).toBeNull();
    expect(localStorage.getItem(PENDING_REFERRAL_KEY)).toBe("1");
    expect(localStorage.getItem(PENDING_TOUR_KEY)).toBeNull();
  });

  test("an applied code, or a skip, leaves for the workspace with the tour pending", async () => {
    referralReply = { status: 200, body: { status: true, message: "ok", data: {} } };
    const user = userEvent.setup();
    renderReferral("09121112233");
    await user.type(screen.getByLabelText("Referral code"), "AB12CD34{Enter}");
    expect(await screen.findByTestId("where")).toHaveTextContent("/");
    expect(localStorage.getItem(PENDING_REFERRAL_KEY)).toBeNull();
    expect(localStorage.getItem(REFERRAL_SKIPPED_KEY)).toBeNull();
    expect(localStorage.getItem(PENDING_TOUR_KEY)).toBe("1");
  });

  test("skipping marks the skip, clears the pending referral and makes the tour pending", async () => {
    const user = userEvent.setup();
    renderReferral("09121112233");
    await user.click(screen.getByRole("button", { name: "Skip for now" }));
    expect(await screen.findByTestId("where")).toHaveTextContent("/");
    expect(localStorage.getItem(REFERRAL_SKIPPED_KEY)).toBe("1");
    expect(localStorage.getItem(PENDING_REFERRAL_KEY)).toBeNull();
    expect(localStorage.getItem(PENDING_TOUR_KEY)).toBe("1");
  });
});

describe("the tour", () => {
  beforeEach(() => {
    tour.starts = 0;
    vi.useFakeTimers();
  });
  afterEach(() => vi.useRealTimers());

  const renderTour = () =>
    render(
      <ThemeProvider>
        <OnboardingTour />
      </ThemeProvider>,
    );

  test("a pending tour starts after the delay; the window event meanwhile shows it once and clears the flag at once", async () => {
    markTourPending();
    renderTour();
    expect(screen.queryByTestId("tour")).toBeNull();
    act(() => openOnboardingTour());
    expect(localStorage.getItem(PENDING_TOUR_KEY)).toBeNull();
    await vi.waitFor(() => expect(screen.getByTestId("tour")).toBeInTheDocument());
    await act(() => vi.advanceTimersByTimeAsync(TOUR_START_DELAY_MS * 2));
    // Another start while it runs changes nothing.
    act(() => openOnboardingTour());
    expect(screen.getAllByTestId("tour")).toHaveLength(1);
    expect(tour.starts).toBe(1);
  });

  test("no tour without the flag; its end marks it completed and renders nothing", async () => {
    renderTour();
    await act(() => vi.advanceTimersByTimeAsync(TOUR_START_DELAY_MS * 2));
    expect(screen.queryByTestId("tour")).toBeNull();
    markTourPending();
    act(() => openOnboardingTour());
    await vi.waitFor(() => expect(screen.getByTestId("tour")).toBeInTheDocument());
    act(() => tour.onEvent({ status: "skipped" }));
    expect(screen.queryByTestId("tour")).toBeNull();
    expect(localStorage.getItem(TOUR_COMPLETED_KEY)).toBe("1");
    expect(localStorage.getItem(PENDING_TOUR_KEY)).toBeNull();
  });
});
