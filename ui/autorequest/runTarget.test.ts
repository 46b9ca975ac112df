import type { NativeResponseInfo, SendHttpRequestArgs } from "../foundation";
import { installFakeBridge, type FakeBridge } from "../test-support/foundation";
import { runAutoRequestTarget } from "./runTarget";
import { autoRequestTargets } from "./targets";
import { testTree, type RequestShape } from "./testTree";

const PROXY = {
  useSystemProxy: true,
  customProxyUrl: "http://proxy.test:3128",
  customProxyUsername: "u",
  customProxyPassword: "p",
};
const info = (timeMs: number): NativeResponseInfo => ({
  body: "{}",
  contentType: "application/json",
  status: 201,
  statusText: "Created",
  timeMs,
  sizeBytes: 2,
  headers: {},
});

const targetOf = (shape: RequestShape) =>
  autoRequestTargets(testTree([{ id: 1, folders: [{ id: 2, requests: [shape] }] }]), 1)[0]!;

let bridge: FakeBridge;
let sent: SendHttpRequestArgs[];
function shell(answer: () => NativeResponseInfo) {
  sent = [];
  bridge = installFakeBridge({
    send_http_request: (args) => {
      sent.push(args);
      return answer();
    },
  });
}
afterEach(() => bridge.uninstall());

describe("runAutoRequestTarget", () => {
  it("assembles as Send does with the given variables, and logs the send", async () => {
    shell(() => info(12));
    const target = targetOf({
      id: 1,
      method: "post",
      url: "{{base}}/items",
      params: JSON.stringify([{ key: "q", value: "{{q}}" }]),
      headers: JSON.stringify([{ key: "content-type", value: "text/plain" }]),
      body_type: "json",
      body: '{ "n": 1.0 }',
      auth_type: "bearer_token",
      auth: JSON.stringify({ token: "{{token}}" }),
    });
    const outcome = await runAutoRequestTarget(
      target,
      [
        { id: 1, name: "base", value: "api.test" },
        { id: 2, name: "token", value: "T" },
      ],
      PROXY,
    );
    expect(outcome).toEqual({ response: expect.objectContaining({ status: 201, timeMs: 12 }) });
    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatchObject({
      method: "POST",
      url: "http://api.test/items?q={{q}}", // an unknown reference is sent as written
      headers: { authorization: "Bearer T", "content-type": "text/plain" },
      body: '{"n":1.0}',
      useSystemProxy: true,
      customProxyUrl: "http://proxy.test:3128",
      logRequest: true,
    });
  });

  it("leaves out file fields without a stored path and sends no body text for multipart", async () => {
    shell(() => info(0));
    const target = targetOf({
      id: 1,
      method: "POST",
      body_type: "multipart_form",
      body: JSON.stringify([
        { key: "file", value: "a.png", type: "file" },
        { key: "note", value: "hi", type: "text" },
      ]),
    });
    const outcome = await runAutoRequestTarget(target, [], PROXY);
    expect(sent[0]!.body).toBeNull();
    expect(sent[0]!.multipartParts).toEqual([
      { kind: "text", fieldName: "note", value: "hi", filePath: null, fileName: null },
    ]);
    // The engine reported no time: the time measured around the call stands in.
    expect("response" in outcome && outcome.response.timeMs).toBeGreaterThanOrEqual(0);
  });

  it.each([
    ["no params", {}, "http://api.test/search?page=2&q=a%26b"],
    ["its own rows", { params: JSON.stringify([{ key: "page", value: "3" }]) }, "http://api.test/search?page=3"],
  ])("sends a stored URL's query as its rows when the record has %s", async (_name, over, url) => {
    shell(() => info(1));
    await runAutoRequestTarget(targetOf({ id: 1, url: "api.test/search?page=2&q=a%26b", ...over }), [], PROXY);
    expect(sent[0]!.url).toBe(url);
  });

  it.each([
    ["an empty URL", { id: 1, url: "  " }, "Missing URL"],
    [
      "a header the engine could not send",
      { id: 1, headers: JSON.stringify([{ key: "bad name", value: "x" }]) },
      'Invalid header name: "bad name"',
    ],
  ])("gives an error without sending for %s", async (_name, shape, error) => {
    shell(() => info(1));
    expect(await runAutoRequestTarget(targetOf(shape), [], PROXY)).toEqual({ error });
    expect(sent).toEqual([]);
  });

  it("gives the engine's own failure text", async () => {
    shell(() => {
      throw "NetworkError: connection refused";
    });
    expect(await runAutoRequestTarget(targetOf({ id: 1 }), [], PROXY)).toEqual({
      error: "NetworkError: connection refused",
    });
  });
});
