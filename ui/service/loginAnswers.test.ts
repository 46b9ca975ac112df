import { AxiosError, AxiosHeaders } from "axios";
import { findLoginToken, loginFailureText, normalizeLoginResponse, readLoginFailure } from "./loginAnswers";

test.each([
  ["not an object", "oops", { status: false, message: "Unexpected response" }],
  ["a list", [1], { status: false, message: "Unexpected response" }],
  ["success beats status", { success: true, status: false, message: "ok" }, { status: true, message: "ok" }],
  ["status as text is not a status", { status: "true" }, { status: false }],
  [
    "the token only as access_token inside data",
    { status: true, data: { access_token: " t-9 ", is_new: true } },
    { status: true, data: { access_token: " t-9 ", is_new: true, token: "t-9" } },
  ],
  [
    "a top-level token wins and lands in data",
    { status: true, token: "top", data: { token: "inner" } },
    { status: true, data: { token: "top" } },
  ],
  ["a token without data", { status: true, member_token: "m" }, { status: true, data: { token: "m" } }],
  [
    "blank tokens are no token",
    { status: true, token: "  ", data: { member_token: "" } },
    { status: true, data: { member_token: "" } },
  ],
  [
    "field errors from the service's keys, lists and texts, blanks dropped",
    {
      status: false,
      errors: { phone: ["Too short. ", " "], cellphone: "Unknown", otp: ["Wrong code"] },
      fieldErrors: { mobile: "own", code: "own code" },
    },
    { status: false, fieldErrors: { mobile: "Too short.\nUnknown", code: "Wrong code" } },
  ],
  [
    "the body's own field errors stand when errors name none",
    { status: false, fieldErrors: { code: "own code" }, errors: { other: "x" } },
    { status: false, fieldErrors: { code: "own code" } },
  ],
])("%s", (_name, body, expected) => {
  const result = normalizeLoginResponse(body);
  expect(result).toMatchObject(expected);
  if (!("fieldErrors" in expected)) expect(result.fieldErrors).toBeUndefined();
});

test("the token is looked for at the top first, then in a data object (never a list)", () => {
  expect(findLoginToken({ data: { access_token: "a" }, member_token: "b" })).toBe("b");
  expect(findLoginToken({ data: [{ token: "x" }] })).toBeUndefined();
});

test.each([
  [
    "every error text, in order",
    { status: false, errors: { mobile: ["A"], other: "B" }, fieldErrors: { mobile: "A" }, message: "M" },
    "A\nB",
  ],
  ["field errors, then the message", { status: false, fieldErrors: { mobile: "A", code: "C" }, message: "M" }, "A\nC"],
  ["the message", { status: false, message: " Unauthenticated. " }, "Unauthenticated."],
  ["a null message falls back", { status: false, message: null }, "Fallback"],
])("failure text: %s", (_name, result, text) => expect(loginFailureText(result, "Fallback")).toBe(text));

test("a failure with an answer reads that answer; without one, its message or Network error", () => {
  const response = {
    status: 429,
    statusText: "",
    headers: {},
    config: { headers: new AxiosHeaders() },
    data: { status: false, message: "Too many codes." },
  };
  expect(readLoginFailure(new AxiosError("429", "ERR", undefined, undefined, response))).toMatchObject({
    status: false,
    message: "Too many codes.",
  });
  expect(readLoginFailure(new Error("socket closed"))).toEqual({ status: false, message: "socket closed" });
  expect(readLoginFailure("nothing")).toEqual({ status: false, message: "Network error" });
});

test.each([
  ["a number", 42],
  ["an object", { text: "x" }],
  ["a list", ["Sent."]],
  ["true", true],
])("a message that is %s is no message: the failure and success texts fall back", (_name, message) => {
  const failed = normalizeLoginResponse({ status: false, message });
  expect(failed.message).toBeNull();
  expect(loginFailureText(failed, "We couldn’t send the verification code.")).toBe(
    "We couldn’t send the verification code.",
  );
  expect(normalizeLoginResponse({ status: true, message }).message ?? "Welcome back.").toBe("Welcome back.");
});
