// A proxied send right after start-up waits for the password the credential store holds.
import type { SendHttpRequestArgs } from "..";
import { installFakeBridge } from "../../test-support/foundation";

const info = {
  body: "",
  contentType: "text/plain",
  status: 200,
  statusText: "OK",
  timeMs: 1,
  sizeBytes: 0,
  headers: {},
};

afterEach(() => {
  localStorage.clear();
  vi.resetModules();
});

async function freshStart() {
  localStorage.setItem(
    "quvo-app-settings",
    JSON.stringify({ state: { customProxyUrl: "http://proxy.test:3128", customProxyUsername: "u" }, version: 4 }),
  );
  let answerSecret: (value: string) => void = () => {};
  const sent: SendHttpRequestArgs[] = [];
  const bridge = installFakeBridge({
    "plugin:secrets|get": () => new Promise((resolve) => (answerSecret = resolve)),
    send_http_request: (args) => (sent.push(args), info),
    cancel_http_request: () => null,
  });
  vi.resetModules();
  const { sendViaTransport } = await import("./sendViaTransport");
  return { bridge, sent, sendViaTransport, answerSecret: (value: string) => answerSecret(value) };
}

test("the send goes out only once the stored password has arrived, and carries it", async () => {
  const start = await freshStart();
  try {
    const sending = start.sendViaTransport({ method: "GET", url: "http://example.test/", headers: {}, body: "" });
    await new Promise((r) => setTimeout(r, 20));
    expect(start.sent).toEqual([]);
    start.answerSecret("s3cret");
    await sending;
    expect(start.sent[0]).toMatchObject({
      customProxyUrl: "http://proxy.test:3128",
      customProxyUsername: "u",
      customProxyPassword: "s3cret",
    });
  } finally {
    start.bridge.uninstall();
  }
});

test("an abort while the password is awaited fails at once and sends nothing", async () => {
  const start = await freshStart();
  try {
    const controller = new AbortController();
    const sending = start.sendViaTransport(
      { method: "GET", url: "http://example.test/", headers: {}, body: "" },
      controller.signal,
    );
    controller.abort();
    await expect(sending).rejects.toMatchObject({ name: "AbortError" });
    start.answerSecret("s3cret");
    await new Promise((r) => setTimeout(r, 20));
    expect(start.sent).toEqual([]);
  } finally {
    start.bridge.uninstall();
  }
});
