import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { AppSettingsStore, ThemeProvider, type RequestLogEntry } from "../foundation";
import { installFakeBridge, refuseWith, type FakeBridge, type FakeHandlers } from "../test-support/foundation";
import { formatLogTime } from "./logTime";
import { setRequestLogUser } from "./requestLogs";
import { RequestLogViewer, logDetailsText, logStatusClass } from "./RequestLogViewer";

const entry = (n: number, over: Partial<RequestLogEntry> = {}): RequestLogEntry => ({
  timestampUtc: new Date(Date.UTC(2024, 10, 3, 5, 0, n)).toISOString(),
  method: "GET",
  url: `https://origin.test/item/${n}`,
  status: 200,
  statusText: "OK",
  timeMs: 12.4,
  sizeBytes: 321,
  clientIp: null,
  userId: null,
  userLabel: null,
  useProxy: false,
  error: null,
  ...over,
});

let bridge: FakeBridge | undefined;
afterEach(() => bridge?.uninstall());

// The signed-in member whose entries the viewer reads.
function viewer(handlers: FakeHandlers) {
  bridge = installFakeBridge({ set_request_log_user_cmd: () => null, ...handlers });
  void setRequestLogUser("0912", "Ana");
  render(
    <ThemeProvider>
      <RequestLogViewer />
    </ThemeProvider>,
  );
  return bridge;
}

// Toasts are list items too: rows are those of the log's list.
const rows = () => {
  const list = screen.queryByRole("list", { name: "Request log" });
  return list ? within(list).queryAllByRole("listitem") : [];
};
const button = (name: string) => screen.getByRole("button", { name });

// jsdom lays nothing out: the list gets the height of five rows of 64 px.
beforeEach(() => {
  AppSettingsStore.getState().setLogTimezone("America/New_York");
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockImplementation(function (this: HTMLElement) {
    return this.dataset.testid === "request-log-list" ? 320 : 0;
  });
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(64);
});
afterEach(() => vi.restoreAllMocks());

describe("RequestLogViewer", () => {
  test("shows each entry's three lines in the stored zone", async () => {
    const logs = [
      entry(1, {
        status: 0,
        statusText: "",
        method: "POST",
        error: "NetworkError: Couldn't connect to server",
        useProxy: true,
        clientIp: "198.51.100.7",
        userLabel: "Ana",
      }),
      entry(2, { status: 404, timeMs: 0.6 }),
      entry(3, { status: 302 }),
    ];
    viewer({ get_request_logs: () => logs });
    await waitFor(() => expect(rows()).toHaveLength(3));
    const [failed, missing, moved] = rows();
    expect(within(failed!).getByText("ERR")).toHaveClass("text-warning");
    expect(within(failed!).getByText("POST")).toBeInTheDocument();
    expect(within(failed!).getByText("198.51.100.7")).toBeInTheDocument();
    expect(within(failed!).getByText("· Ana")).toBeInTheDocument();
    expect(within(failed!).getByText(formatLogTime(logs[0]!.timestampUtc, "America/New_York"))).toBeInTheDocument();
    expect(
      within(failed!).getByText("12 ms · 321 B · proxy · NetworkError: Couldn't connect to server"),
    ).toBeInTheDocument();
    expect(within(missing!).getByText("404")).toHaveClass("text-danger");
    expect(within(missing!).getByText("1 ms · 321 B")).toBeInTheDocument();
    expect(within(moved!).getByText("302")).toHaveClass("text-pm-muted");
    expect(screen.getByText("America/New_York")).toHaveClass("font-mono");
    expect(bridge!.calls.find((c) => c.command === "get_request_logs")).toMatchObject({
      args: { limit: 150, userId: "0912" },
    });
  });

  test("draws only the rows in view of a long list", async () => {
    viewer({ get_request_logs: () => Array.from({ length: 150 }, (_, i) => entry(i)) });
    await waitFor(() => expect(rows().length).toBeGreaterThan(0));
    expect(rows().length).toBeLessThan(20);
    expect(within(rows()[0]!).getByText("https://origin.test/item/0")).toBeInTheDocument();
  });

  test("empty: says so, and neither export nor clear is offered", async () => {
    viewer({ get_request_logs: () => [] });
    expect(await screen.findByText("No requests logged yet.")).toBeInTheDocument();
    expect(button("Export logs")).toBeDisabled();
    expect(button("Clear logs")).toBeDisabled();
  });

  test("a failed read keeps the list as it was", async () => {
    let fail = false;
    viewer({
      get_request_logs: () => {
        if (fail) throw "Request log read failed";
        return [entry(1)];
      },
    });
    await waitFor(() => expect(rows()).toHaveLength(1));
    fail = true;
    await userEvent.click(button("Refresh logs"));
    await waitFor(() => expect(bridge!.commands().filter((c) => c === "get_request_logs")).toHaveLength(2));
    await waitFor(() => expect(button("Refresh logs")).toBeEnabled());
    expect(rows()).toHaveLength(1);
  });

  test("export writes exactly the entries shown through the save dialog; a cancelled dialog writes nothing", async () => {
    const written: string[] = [];
    let path: string | null = null;
    viewer({
      get_request_logs: () => [entry(2), entry(1)],
      "plugin:dialog|save": () => path,
      "plugin:fs|write_text_file": ({ contents }) => void written.push(String(contents)),
    });
    await waitFor(() => expect(rows()).toHaveLength(2));
    await userEvent.click(button("Export logs"));
    await waitFor(() => expect(bridge!.commands()).toContain("plugin:dialog|save"));
    expect(written).toHaveLength(0);
    expect(screen.queryByText("Request logs exported")).toBeNull();

    path = "/home/ana/logs.json";
    await userEvent.click(button("Export logs"));
    expect(await screen.findByText("Request logs exported")).toBeInTheDocument();
    const save = bridge!.calls.find((c) => c.command === "plugin:dialog|save")!;
    expect(String(save.args.defaultPath)).toMatch(/^quvo-request-logs-\d{4}-\d{2}-\d{2}\.json$/);
    const file = JSON.parse(written[0]!);
    expect(written[0]).toBe(JSON.stringify(file, null, 2));
    expect(file).toMatchObject({ timeZone: "America/New_York", count: 2 });
    expect(file.logs.map((l: RequestLogEntry) => l.url)).toEqual([
      "https://origin.test/item/2",
      "https://origin.test/item/1",
    ]);
  });

  test("a failed export says so", async () => {
    viewer({
      get_request_logs: () => [entry(1)],
      "plugin:dialog|save": () => "/x.json",
      "plugin:fs|write_text_file": refuseWith("fs.write_text_file not allowed by ACL"),
    });
    await waitFor(() => expect(rows()).toHaveLength(1));
    await userEvent.click(button("Export logs"));
    expect(await screen.findByText("Could not export request logs")).toBeInTheDocument();
  });

  test("clear asks first, then clears and reads the log again", async () => {
    let logs = [entry(1), entry(2)];
    viewer({
      get_request_logs: () => logs,
      clear_request_logs_cmd: () => {
        logs = [];
        return null;
      },
    });
    await waitFor(() => expect(rows()).toHaveLength(2));
    await userEvent.click(button("Clear logs"));
    const confirm = await screen.findByRole("dialog", { name: "Clear all request logs?" });
    expect(confirm).toHaveTextContent(
      "This permanently removes all saved request logs from this device. This action cannot be undone.",
    );
    await userEvent.click(within(confirm).getByRole("button", { name: "Cancel" }));
    expect(bridge!.commands()).not.toContain("clear_request_logs_cmd");

    await userEvent.click(button("Clear logs"));
    await userEvent.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Clear all logs" }));
    expect(await screen.findByText("Request logs cleared")).toBeInTheDocument();
    expect(await screen.findByText("No requests logged yet.")).toBeInTheDocument();
    expect(bridge!.commands().slice(-2)).toEqual(["clear_request_logs_cmd", "get_request_logs"]);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
  });

  test("a failed clear says so, keeps the list and closes the question", async () => {
    viewer({
      get_request_logs: () => [entry(1)],
      clear_request_logs_cmd: () => {
        throw "Request log clear failed: Is a directory (os error 21)";
      },
    });
    await waitFor(() => expect(rows()).toHaveLength(1));
    await userEvent.click(button("Clear logs"));
    await userEvent.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Clear all logs" }));
    expect(await screen.findByText("Could not clear request logs")).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(rows()).toHaveLength(1);
  });

  test("outside the desktop app it only says where the logs are", () => {
    render(<RequestLogViewer />);
    expect(screen.getByText("Request logs are available in the desktop app.")).toBeInTheDocument();
    expect(screen.queryByRole("button")).toBeNull();
  });
});

test.each([
  [200, "text-success"],
  [299, "text-success"],
  [0, "text-warning"],
  [101, "text-pm-muted"],
  [304, "text-pm-muted"],
  [400, "text-danger"],
  [503, "text-danger"],
])("status %i is coloured %s", (status, cls) => expect(logStatusClass(status)).toBe(cls));

test("the third line rounds the time to whole milliseconds", () => {
  expect(logDetailsText({ timeMs: 99.5, sizeBytes: 0, useProxy: false, error: null })).toBe("100 ms · 0 B");
});
