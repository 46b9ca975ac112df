import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { ThemeProvider, type NativeResponseInfo, type SendHttpRequestArgs } from "../foundation";
import { installFakeBridge, type FakeBridge } from "../test-support/foundation";
import { AutoRequestDialog } from "./AutoRequestDialog";
import { readAutoRequestHistory } from "./rows";
import { testTree } from "./testTree";

const saved: { requestId: unknown; payload: Record<string, unknown> }[] = [];
vi.mock("../sync", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../sync")>()),
  useCreateExample: () => ({
    mutateAsync: async (variables: { requestId: unknown; payload: Record<string, unknown> }) => {
      saved.push(variables);
      return { id: saved.length };
    },
  }),
}));

const tree = testTree([{ id: 4, folders: [{ id: 8, requests: [{ id: 1, name: "Login" }, { id: 2 }, { id: 3 }] }] }]);
const info: NativeResponseInfo = {
  body: '{"ok":true}',
  contentType: "application/json",
  status: 200,
  statusText: "OK",
  timeMs: 9.4,
  sizeBytes: 11,
  headers: {},
};

let bridge: FakeBridge;
let pending: ((answer: NativeResponseInfo) => void)[];
let sent: SendHttpRequestArgs[];
beforeEach(() => {
  localStorage.clear();
  saved.length = 0;
  pending = [];
  sent = [];
  bridge = installFakeBridge({
    send_http_request: (args) => {
      sent.push(args);
      return new Promise<NativeResponseInfo>((resolve) => pending.push(resolve));
    },
  });
});
afterEach(() => bridge.uninstall());

let closes = 0;
function Host() {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button onClick={() => setOpen(true)}>reopen</button>
      <AutoRequestDialog
        isOpen={open}
        workspace={tree}
        workspaceId={3}
        environments={[]}
        onClose={() => {
          closes++;
          setOpen(false);
        }}
      />
    </>
  );
}

const mount = () =>
  render(
    <QueryClientProvider client={new QueryClient()}>
      <ThemeProvider>
        <Host />
      </ThemeProvider>
    </QueryClientProvider>,
  );

const statuses = () =>
  within(screen.getByRole("list", { name: "Requests" }))
    .getAllByRole("listitem")
    .map((item) => item.getAttribute("data-status"));

it("goes on in the background when dismissed during a run, which stops it after the request in flight", async () => {
  mount();
  expect(statuses()).toEqual(["idle", "idle", "idle"]);
  expect(screen.getByText("0/3 completed")).toBeInTheDocument();
  await userEvent.click(screen.getByRole("button", { name: "Run all" }));
  await waitFor(() => expect(sent).toHaveLength(1));
  expect(screen.getByRole("button", { name: "Running…" })).toBeDisabled();
  expect(screen.getByRole("button", { name: /Project/ })).toBeDisabled();
  expect(statuses()).toEqual(["running", "idle", "idle"]);
  // Stored at once: a run cut short here would show "running" next time.
  expect(readAutoRequestHistory(3, 4).map((h) => h.status)).toEqual(["running", "idle", "idle"]);

  await userEvent.click(screen.getByRole("button", { name: "Close" }));
  expect(closes).toBe(1);
  await act(async () => pending[0]!(info));
  expect(await screen.findByText("Auto request run finished")).toBeInTheDocument();
  expect(sent).toHaveLength(1);
  expect(readAutoRequestHistory(3, 4).map((h) => [h.status, h.statusCode, h.message, h.durationMs])).toEqual([
    ["success", 200, "OK", 9.4],
    ["skipped", null, "Cancelled", null],
    ["skipped", null, "Cancelled", null],
  ]);
  expect(saved).toEqual([
    {
      requestId: 1,
      payload: expect.objectContaining({
        name: "Login — 200",
        method: "GET",
        url: "http://h.test/1",
        response: '{"ok":true}',
      }),
    },
  ]);
  expect(Object.keys(saved[0]!.payload)[0]).toBe("name");

  await userEvent.click(screen.getByRole("button", { name: "reopen" }));
  expect(statuses()).toEqual(["success", "skipped", "skipped"]);
  expect(screen.getByText("3/3 completed")).toBeInTheDocument();
  expect(screen.getByText("100%")).toBeInTheDocument();
  expect(screen.getByText("9 ms")).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Run all" })).toBeEnabled();
});
