import { render, waitFor } from "@testing-library/react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act } from "react";
import { MemberSession, endSession, memberInfoKey, queryClient, type MemberInfo } from "../service";
import { installFakeBridge, type FakeBridge } from "../test-support/foundation";
import { RequestLogUserSync, requestLogUserOf } from "./RequestLogUserSync";

test.each<[string, MemberInfo | null, string | null, string | null]>([
  ["name first, id from the mobile", { name: " Ana ", mobile: "0912", email: "a@x.test" }, "0912", "Ana"],
  ["a blank name gives the mobile as both", { name: "  ", mobile: "0912" }, "0912", "0912"],
  ["no mobile: the e-mail as both", { email: "a@x.test" }, "a@x.test", "a@x.test"],
  ["the id is not trimmed; the label is", { mobile: " 0912 " }, " 0912 ", "0912"],
  ["a blank mobile is still the id", { name: "Ana", mobile: "", email: "a@x.test" }, "", "Ana"],
  ["none of the three", {}, null, "Member"],
  ["no member", null, null, null],
])("%s", (_case, member, userId, userLabel) => {
  expect(requestLogUserOf(member)).toEqual({ userId, userLabel });
});

describe("RequestLogUserSync", () => {
  let bridge: FakeBridge;
  const userCalls = () => bridge.calls.filter((c) => c.command === "set_request_log_user_cmd").map((c) => c.args);

  beforeEach(() => {
    bridge = installFakeBridge({ set_request_log_user_cmd: () => null });
  });
  afterEach(() => {
    bridge.uninstall();
    localStorage.removeItem(MemberSession.key);
  });

  const mount = (client: QueryClient) =>
    render(
      <QueryClientProvider client={client}>
        <RequestLogUserSync />
      </QueryClientProvider>,
    );

  test("signed out, the log's user is cleared", async () => {
    mount(new QueryClient());
    await waitFor(() => expect(userCalls()).toEqual([{ userId: null, userLabel: null }]));
  });

  test("follows the member's profile as it changes; a session's end clears it until a profile arrives again", async () => {
    localStorage.setItem(MemberSession.key, "{}");
    queryClient.setQueryData(memberInfoKey, { name: "Ana", mobile: "0912" });
    mount(queryClient);
    await waitFor(() => expect(userCalls()).toEqual([{ userId: "0912", userLabel: "Ana" }]));
    act(() => void queryClient.setQueryData(memberInfoKey, { name: "Ana B", mobile: "0912" }));
    await waitFor(() => expect(userCalls().at(-1)).toEqual({ userId: "0912", userLabel: "Ana B" }));

    act(() => endSession({ reason: "manual", skipRedirect: true }));
    await waitFor(() => expect(userCalls().at(-1)).toEqual({ userId: null, userLabel: null }));
    // The same member signs in again: the profile is the same, the log's user is set again.
    await new Promise((resolve) => setTimeout(resolve, 5));
    localStorage.setItem(MemberSession.key, "{}");
    act(() => void queryClient.setQueryData(memberInfoKey, { name: "Ana B", mobile: "0912" }));
    await waitFor(() => expect(userCalls().at(-1)).toEqual({ userId: "0912", userLabel: "Ana B" }));
    queryClient.clear();
  });

  test("outside the desktop app nothing is called", async () => {
    bridge.uninstall();
    mount(new QueryClient());
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(bridge.calls).toHaveLength(0);
  });
});
