import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { CloseGuard, SHELL_EVENTS, ThemeProvider } from "../foundation";
import { installClosingShell as shell, resetClosingFlag, type FakeHandlers } from "../test-support/foundation";
import { EnvironmentsPanel } from "../environments";
import { TabStore, type OpenTab } from "../tabs";
import { unsavedWorkPlace } from "../workspace";

// The close guard as the app wires it: the open tabs and the Environments panel say what is unsaved.

beforeEach(() => {
  resetClosingFlag();
  TabStore.setState({ tabs: [] });
});

describe("CloseGuard", () => {
  async function mountGuard(handlers: FakeHandlers = {}) {
    const bridge = shell(handlers);
    const view = render(
      <ThemeProvider>
        <CloseGuard unsavedPlace={unsavedWorkPlace} />
      </ThemeProvider>,
    );
    await waitFor(() => expect(bridge.listenerCount(SHELL_EVENTS.closeRequested)).toBe(1));
    const request = () => act(() => bridge.emitEvent(SHELL_EVENTS.closeRequested));
    return { bridge, view, request };
  }

  test.each([
    ["no tab", [] as OpenTab[]],
    ["only clean tabs", [{ id: "a", title: "A", isDirty: false }]],
    ["dirty tabs that are all hidden", [{ id: "a", title: "A", isDirty: true, isHidden: true }]],
  ])("%s: the request passes and the program exits with code 0, no dialog", async (_name, tabs) => {
    TabStore.setState({ tabs });
    const { bridge, request } = await mountGuard();
    await request();
    expect(bridge.calls).toContainEqual({ command: "plugin:process|exit", args: { code: 0 } });
    expect(bridge.commands()).toContain("plugin:window|destroy");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("a dirty visible tab: the dialog; Cancel keeps the window; asked again; Close anyway exits", async () => {
    TabStore.setState({ tabs: [{ id: "a", title: "A", isDirty: true }] });
    const { bridge, request } = await mountGuard();
    await request();
    const dialog = await screen.findByRole("dialog", { name: "Unsaved changes" });
    expect(dialog).toHaveTextContent(
      "You have unsaved changes in one or more tabs. Closing the app will discard them.",
    );
    expect(bridge.commands()).toEqual([]);
    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    await request();
    await screen.findByRole("dialog", { name: "Unsaved changes" });
    await userEvent.click(screen.getByRole("button", { name: "Close anyway" }));
    await waitFor(() => expect(bridge.calls).toEqual([{ command: "plugin:process|exit", args: { code: 0 } }]));
    // While closing, a further request passes without a question.
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await request();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("unmounted before the registration completed: nothing stays registered; unmount removes the listener", async () => {
    const bridge = shell();
    const early = render(<CloseGuard unsavedPlace={unsavedWorkPlace} />);
    early.unmount();
    // By the next task the late registration has completed and been undone.
    await new Promise((done) => setTimeout(done, 0));
    expect(bridge.listenerCount(SHELL_EVENTS.closeRequested)).toBe(0);
    const { view, bridge: second } = await mountGuard();
    view.unmount();
    expect(second.listenerCount(SHELL_EVENTS.closeRequested)).toBe(0);
  });

  test("outside the shell it registers nothing", () => {
    render(<CloseGuard unsavedPlace={unsavedWorkPlace} />);
    expect(window.__QUVO__).toBeUndefined();
  });

  test("variables left unsaved in the Environments panel hold the close after the panel has gone", async () => {
    const bridge = shell();
    const panel = render(
      <QueryClientProvider client={new QueryClient()}>
        <EnvironmentsPanel
          workspaceId={4}
          projectId={8}
          environmentsRevision={1}
          environmentsPayload='[{"id":3,"name":"a","value":"1"}]'
          isEnvironmentActive={() => true}
          onToggleEnvironmentActive={() => {}}
        />
      </QueryClientProvider>,
    );
    await userEvent.type(screen.getByLabelText("Value of a"), "2");
    panel.unmount();
    render(
      <ThemeProvider>
        <CloseGuard unsavedPlace={unsavedWorkPlace} />
      </ThemeProvider>,
    );
    await waitFor(() => expect(bridge.listenerCount(SHELL_EVENTS.closeRequested)).toBe(1));
    const request = () => act(() => bridge.emitEvent(SHELL_EVENTS.closeRequested));
    await request();
    // The question names what would be lost: here only the variables, no tab.
    expect(await screen.findByRole("dialog", { name: "Unsaved changes" })).toHaveTextContent(
      "You have unsaved changes in the environment variables. Closing the app will discard them.",
    );
    expect(bridge.commands()).toEqual([]);
    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    TabStore.setState({ tabs: [{ id: "a", title: "A", isDirty: true }] });
    await request();
    expect(await screen.findByRole("dialog", { name: "Unsaved changes" })).toHaveTextContent(
      "You have unsaved changes in one or more tabs and in the environment variables. Closing the app will discard them.",
    );
    expect(bridge.commands()).toEqual([]);
  });
});
