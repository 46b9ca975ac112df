import { act, render, screen, waitFor } from "@testing-library/react";
import { SHELL_EVENTS } from "../foundation";
import { installFakeBridge } from "../test-support/foundation";
import { createQueryClient } from "../service";
import { TabStore } from "../tabs";
import { AppRoot } from "./AppRoot";

test("on a path of no route no page renders, yet a close request is still guarded", async () => {
  const bridge = installFakeBridge({ "plugin:process|exit": () => null });
  try {
    window.history.pushState({}, "", "/no-such-page");
    TabStore.setState({ tabs: [{ id: "a", title: "A", isDirty: true }] });
    const { container } = render(<AppRoot client={createQueryClient()} />);
    await waitFor(() => expect(bridge.listenerCount(SHELL_EVENTS.closeRequested)).toBe(1));
    expect(container.querySelector(".pm-app")).toBeNull();
    await act(() => bridge.emitEvent(SHELL_EVENTS.closeRequested));
    await screen.findByRole("dialog", { name: "Unsaved changes" });
    expect(bridge.commands()).not.toContain("plugin:process|exit");
  } finally {
    bridge.uninstall();
    TabStore.setState({ tabs: [] });
  }
});

test("signed out, the root route leads to the sign-in page", async () => {
  window.history.pushState({}, "", "/");
  render(<AppRoot client={createQueryClient()} />);
  await waitFor(() => expect(window.location.pathname).toBe("/login"));
  expect(document.querySelector('[data-page="sign-in"]')).not.toBeNull();
});
