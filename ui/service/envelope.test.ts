import { AxiosError, AxiosHeaders, type AxiosResponse, type InternalAxiosRequestConfig } from "axios";
import { ApiError, apiErrorText, isRefusedToken, readEnvelope, unwrapEnvelope } from "./envelope";

function statusError(status: number, data: unknown): AxiosError {
  const config = { headers: new AxiosHeaders() } as InternalAxiosRequestConfig;
  const response = { status, statusText: "", data, headers: {}, config } as AxiosResponse;
  return new AxiosError(`Request failed with status code ${status}`, "ERR_BAD_REQUEST", config, null, response);
}

test.each([
  [
    { status: true, data: 1 },
    { status: true, message: null, data: 1 },
  ],
  [
    { status: "true", success: true },
    { status: true, message: null },
  ],
  [{ status: "yes" }, { status: false, message: null }],
  [
    { success: false, message: "No", errors: { a: ["x"] } },
    { status: false, message: "No", errors: { a: ["x"] } },
  ],
  ["<html>", { status: false, message: null }],
  [[1], { status: false, message: null }],
  [null, { status: false, message: null }],
])("readEnvelope(%j)", (body, envelope) => expect(readEnvelope(body)).toEqual(envelope));

test.each([
  [
    "errors joined by line breaks",
    new ApiError({ status: false, message: "m", errors: { a: [" one ", ""], b: "two", c: 3 } }),
    "one\ntwo",
  ],
  [
    "blank errors fall back to the message",
    new ApiError({ status: false, message: "Server says no", errors: { a: ["  "] } }),
    "Server says no",
  ],
  ["no message", new ApiError({ status: false, message: null }), "Request failed"],
  ["another error", new Error("Network Error"), "Network Error"],
  ["anything else", "what", "Unexpected error"],
])("apiErrorText: %s", (_name, error, text) => expect(apiErrorText(error)).toBe(text));

describe("unwrapEnvelope", () => {
  test("a successful envelope gives its data, absent data included", async () => {
    await expect(unwrapEnvelope(Promise.resolve({ data: { status: true, data: [1] } }))).resolves.toEqual([1]);
    await expect(unwrapEnvelope(Promise.resolve({ data: { status: true } }))).resolves.toBeUndefined();
  });

  test("a refused envelope fails without an HTTP status", async () => {
    const error = await unwrapEnvelope(Promise.resolve({ data: { status: false, message: "Nope" } })).catch(
      (e: unknown) => e,
    );
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message: "Nope", httpStatus: undefined });
  });

  test.each([
    [
      "a status error with the service's envelope",
      statusError(500, { status: false, message: "Database down" }),
      "Database down",
      500,
    ],
    ["a status error with an empty body", statusError(502, ""), "Request failed with status code 502", 502],
    ["a transport failure", new AxiosError("Network Error", "ERR_NETWORK"), "Network Error", undefined],
    ["a plain rejection", "offline", "Network error", undefined],
  ])("%s", async (_name, failure, text, httpStatus) => {
    const error = await unwrapEnvelope(Promise.reject(failure)).catch((e: unknown) => e);
    expect(apiErrorText(error)).toBe(text);
    expect((error as ApiError).httpStatus).toBe(httpStatus);
  });

  test("a refused token is a 401, and only that", async () => {
    const refused = await unwrapEnvelope(Promise.reject(statusError(401, { message: "Unauthenticated" }))).catch(
      (e: unknown) => e,
    );
    expect(isRefusedToken(refused)).toBe(true);
    expect(isRefusedToken(statusError(401, ""))).toBe(true);
    expect(isRefusedToken(statusError(403, ""))).toBe(false);
    expect(isRefusedToken(new ApiError({ status: false, message: null }))).toBe(false);
    expect(isRefusedToken(new Error("401"))).toBe(false);
  });
});
