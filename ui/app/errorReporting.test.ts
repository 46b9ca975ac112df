import * as Sentry from "@sentry/react";
import { errorReportingOptions, initErrorReporting } from "./errorReporting";
import { isDroppedRejection, rejectionText } from "./rejectionFilter";
import { FILTERED, scrubText, scrubValue } from "./scrub";

const named = (name: string, message = "") => Object.assign(new Error(message), { name });

describe("rejection filter", () => {
  test.each([
    ["the text Canceled", "Canceled", true],
    ["an error whose message is Canceled", new Error("Canceled"), true],
    ["an error named Canceled", named("Canceled", "request aborted"), true],
    ["Canceled inside a longer text", "Request Canceled by user", false],
    ["destroy refused", "window.destroy not allowed by ACL", true],
    ["a window command refused", new Error("window.set_focusable not allowed by ACL"), true],
    ["another refusal", "fs.write_text_file not allowed by ACL", false],
    ["any other error", new Error("boom"), false],
    ["nothing", undefined, false],
  ])("%s → dropped %s", (_name, reason, dropped) => expect(isDroppedRejection(reason)).toBe(dropped));

  test.each([
    ["x", "x"],
    [new Error("m"), "m"],
    [42, "42"],
    [null, ""],
    [undefined, ""],
  ])("text of %s", (reason, text) => expect(rejectionText(reason)).toBe(text));
});

describe("scrubbing", () => {
  test.each([
    ["Authorization: Bearer abc.def-123", `Authorization: Bearer ${FILTERED}`],
    ["GET https://user:pw@host.test/api/users", `GET https://${FILTERED}@host.test/api/users`],
    ["https://host.test/x?code=123456&keep=1", `https://host.test/x?code=${FILTERED}&keep=1`],
    [
      "https://host.test/x?member_token=t1&password=p",
      `https://host.test/x?member_token=${FILTERED}&password=${FILTERED}`,
    ],
    [
      '{"mobile":"1","code":"998877","member_token":"tt"}',
      `{"mobile":"1","code":"${FILTERED}","member_token":"${FILTERED}"}`,
    ],
    ["status_code=500 and nothing secret", "status_code=500 and nothing secret"],
  ])("%s", (text, scrubbed) => expect(scrubText(text)).toBe(scrubbed));

  test("secret keys anywhere in a report lose their values; other keys keep theirs", () => {
    const event = {
      message: "failed with Bearer xyz",
      request: {
        url: "https://a:b@h.test/p",
        headers: { Authorization: "Bearer xyz", Accept: "*/*" },
        cookies: { s: "1" },
      },
      extra: { form: { otp: "123456", customProxyPassword: "pw", name: "n" }, status_code: 500 },
    };
    expect(scrubValue(event)).toEqual({
      message: `failed with Bearer ${FILTERED}`,
      request: {
        url: `https://${FILTERED}@h.test/p`,
        headers: { Authorization: FILTERED, Accept: "*/*" },
        cookies: FILTERED,
      },
      extra: { form: { otp: FILTERED, customProxyPassword: FILTERED, name: "n" }, status_code: 500 },
    });
  });
});

describe("error reporting", () => {
  test("an empty DSN switches it off", () => {
    const init = vi.fn();
    expect(errorReportingOptions("  ")).toBeNull();
    expect(initErrorReporting("", init)).toBe(false);
    expect(init).not.toHaveBeenCalled();
  });

  test("with a DSN: no personal data, tracing at 0.2, cancellations dropped, the rest scrubbed", async () => {
    const sent: unknown[] = [];
    const options = errorReportingOptions("https://0123456789abcdef0123456789abcdef@errors.test/42");
    expect(options).toMatchObject({
      tracesSampleRate: 0.2,
      dataCollection: { userInfo: false, cookies: false, httpHeaders: false },
    });
    initErrorReporting("https://0123456789abcdef0123456789abcdef@errors.test/42", (o) =>
      Sentry.init({
        ...o,
        integrations: [],
        tracesSampleRate: 0,
        transport: () => ({
          send: async (envelope) => {
            sent.push(envelope);
            return {};
          },
          flush: async () => true,
        }),
      }),
    );
    Sentry.captureException(new Error("Request Canceled by user"));
    Sentry.captureException(new Error("window.destroy not allowed by ACL"));
    Sentry.captureException(new Error("Login failed for Bearer secret-token-1"));
    await Sentry.flush(2000);
    const text = JSON.stringify(sent);
    expect(text).not.toContain("Canceled");
    expect(text).not.toContain("not allowed by ACL");
    expect(text).toContain("Login failed for Bearer [Filtered]");
    expect(text).not.toContain("secret-token-1");
    await Sentry.close();
  });
});
