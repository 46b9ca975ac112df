import { AxiosError, AxiosHeaders } from "axios";
import { describeSendError } from "./describeSendError";

function clientError(data: unknown, statusText = "Not Found"): AxiosError {
  const config = { headers: new AxiosHeaders() };
  return new AxiosError("Request failed with status code 404", "ERR_BAD_REQUEST", config, undefined, {
    status: 404,
    statusText,
    data,
    headers: {},
    config,
  });
}

test.each<[string, unknown, string]>([
  ["nothing", undefined, "Unknown error"],
  ["null", null, "Unknown error"],
  ["a native text", "NetworkError: timed out", "NetworkError: timed out"],
  ["an error", new TypeError("bad"), "bad"],
  ["an error without message", Object.assign(new Error(""), { name: "Boom" }), "Boom"],
  ["an object with message", { message: "from service" }, "from service"],
  ["an object with a blank message", { message: "  " }, "[object Object]"],
  ["a number", 42, "42"],
  [
    "client error with text data",
    clientError("gone"),
    "Code: ERR_BAD_REQUEST\nRequest failed with status code 404\nStatus: 404 Not Found\ngone",
  ],
  [
    "client error with JSON data, no status text",
    clientError({ a: 1 }, ""),
    'Code: ERR_BAD_REQUEST\nRequest failed with status code 404\nStatus: 404\n{\n  "a": 1\n}',
  ],
  [
    "client error with empty data",
    clientError(""),
    "Code: ERR_BAD_REQUEST\nRequest failed with status code 404\nStatus: 404 Not Found",
  ],
  ["client error with nothing", new AxiosError(""), "Request failed"],
])("%s", (_, error, text) => {
  expect(describeSendError(error)).toBe(text);
});

test("long answer data is cut at 4,000 characters", () => {
  const text = describeSendError(clientError("x".repeat(5000)));
  expect(text.endsWith(`\n${"x".repeat(4000)}\n…`)).toBe(true);
});
