import { QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen, waitFor } from "@testing-library/react";
import { installFakeBridge, type FakeBridge } from "../test-support/foundation";
import { queryClient } from "./queryClient";
import { memberInfoKey } from "./queryKeys";
import { MemberSession, endSession, saveMemberToken } from "./session";
import { memberIdOf, useSignedInMember } from "./signedInMember";

test.each([
  ["the mobile number", { name: "Ana", mobile: "0912", email: "a@x.test" }, "0912"],
  ["else the e-mail, as it is", { name: "Ana", email: " a@x.test" }, " a@x.test"],
  ["a blank mobile is still an id", { mobile: "", email: "a@x.test" }, ""],
  ["no mobile or e-mail: none", { name: "Ana" }, null],
  ["no member: none", null, null],
])("the member's id: %s", (_case, member, id) => {
  expect(memberIdOf(member)).toBe(id);
});

function Probe() {
  return <p>member: {memberIdOf(useSignedInMember()) ?? "none"}</p>;
}

describe("useSignedInMember", () => {
  let bridge: FakeBridge;
  const secrets = new Map<string, string>();
  beforeEach(() => {
    bridge = installFakeBridge({
      "plugin:secrets|get": ({ name }) => secrets.get(String(name)) ?? null,
      "plugin:secrets|set": ({ name, value }) => void secrets.set(String(name), String(value)),
      "plugin:secrets|delete": ({ name }) => void secrets.delete(String(name)),
    });
  });
  afterEach(() => {
    bridge.uninstall();
    localStorage.removeItem(MemberSession.key);
    queryClient.clear();
  });

  test("a session's end forgets the member; the next sign-in follows the profile asked afresh", async () => {
    localStorage.setItem(MemberSession.key, "{}");
    queryClient.setQueryData(memberInfoKey, { mobile: "0912" });
    render(
      <QueryClientProvider client={queryClient}>
        <Probe />
      </QueryClientProvider>,
    );
    expect(screen.getByText("member: 0912")).toBeTruthy();

    act(() => endSession({ reason: "manual", skipRedirect: true }));
    await waitFor(() => expect(screen.getByText("member: none")).toBeTruthy());

    // Another member signs in; another part of the page asks for the profile.
    await act(async () => void (await saveMemberToken("token-b")));
    act(() => void queryClient.setQueryData(memberInfoKey, { mobile: "0935" }));
    await waitFor(() => expect(screen.getByText("member: 0935")).toBeTruthy());
  });
});
