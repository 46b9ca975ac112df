import { AppSettingsStore, type NativeResponseInfo, type SendHttpRequestArgs } from "..";
import { installFakeBridge } from "../../test-support/foundation";
import { describeSendError } from "./describeSendError";
import { sendViaTransport } from "./sendViaTransport";

const info: NativeResponseInfo = {
  body: "{}",
  contentType: "application/json",
  status: 201,
  statusText: "Created",
  timeMs: 12,
  sizeBytes: 2,
  headers: { "content-type": "application/json" },
};

afterEach(() => AppSettingsStore.setState(AppSettingsStore.getInitialState(), true));

test("the native send carries the request, the proxy settings filled in, and builds the snapshot", async () => {
  AppSettingsStore.setState({
    useSystemProxyForRequests: true,
    customProxyUrl: "  http://proxy:3128 ",
    customProxyUsername: " ",
    customProxyPassword: " p w ",
  });
  const seen: SendHttpRequestArgs[] = [];
  const bridge = installFakeBridge({ send_http_request: (args) => (seen.push(args), info) });
  try {
    const snapshot = await sendViaTransport({
      method: "POST",
      url: "http://127.0.0.1:1/x",
      headers: { a: "1" },
      body: "",
    });
    expect(snapshot).toEqual({ ...info, ok: true });
    expect(seen[0]).toMatchObject({
      method: "POST",
      url: "http://127.0.0.1:1/x",
      headers: { a: "1" },
      body: null,
      multipartParts: null,
      useSystemProxy: true,
      customProxyUrl: "http://proxy:3128",
      customProxyUsername: null,
      customProxyPassword: " p w ",
      logRequest: true,
    });
    expect(seen[0]?.requestId).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);

    // Given fields win over the settings.
    await sendViaTransport({
      method: "GET",
      url: "http://h/",
      headers: {},
      body: "x",
      useSystemProxy: false,
      customProxyUrl: "",
    });
    expect(seen[1]).toMatchObject({ body: "x", useSystemProxy: false, customProxyUrl: null });
  } finally {
    bridge.uninstall();
  }
});

test.each([
  [199, false],
  [200, true],
  [299, true],
  [300, false],
  [404, false],
])("status %i gives ok %s", async (status, ok) => {
  const bridge = installFakeBridge({ send_http_request: () => ({ ...info, status }) });
  try {
    expect((await sendViaTransport({ method: "GET", url: "http://h/", headers: {}, body: "" })).ok).toBe(ok);
  } finally {
    bridge.uninstall();
  }
});

test("a native failure text reaches the caller unchanged", async () => {
  const bridge = installFakeBridge({
    send_http_request: () => {
      throw "NetworkError: connection refused";
    },
  });
  try {
    const error = await sendViaTransport({ method: "GET", url: "http://h/", headers: {}, body: "" }).catch(
      (e: unknown) => e,
    );
    expect(describeSendError(error)).toBe("NetworkError: connection refused");
  } finally {
    bridge.uninstall();
  }
});

test("an abort answers at once, cancels the same transfer and drops its later answer", async () => {
  let finish: (value: NativeResponseInfo) => void = () => {};
  const cancels: string[] = [];
  const sends: string[] = [];
  const bridge = installFakeBridge({
    send_http_request: (args) => (
      sends.push(args.requestId),
      new Promise<NativeResponseInfo>((resolve) => (finish = resolve))
    ),
    cancel_http_request: (args) => {
      cancels.push(args.requestId);
      throw "cancel failed"; // ignored
    },
  });
  try {
    const controller = new AbortController();
    const sent = sendViaTransport({ method: "GET", url: "http://h/", headers: {}, body: "" }, controller.signal);
    await vi.waitFor(() => expect(sends).toHaveLength(1));
    controller.abort();
    await expect(sent).rejects.toMatchObject({ name: "AbortError", message: "The operation was aborted." });
    expect(cancels).toEqual(sends);
    finish(info);

    // An already aborted signal sends nothing.
    await expect(
      sendViaTransport({ method: "GET", url: "http://h/", headers: {}, body: "" }, controller.signal),
    ).rejects.toMatchObject({ name: "AbortError" });
    expect(sends).toHaveLength(1);
  } finally {
    bridge.uninstall();
  }
});
