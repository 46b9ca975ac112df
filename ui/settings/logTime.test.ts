import { formatLogTime, logTimeZones } from "./logTime";
import { buildRequestLogExport, requestLogExportName } from "./requestLogs";
import type { RequestLogEntry } from "../foundation";

describe("formatLogTime", () => {
  // Each pair straddles a change of the zone's offset: the wall clock jumps or repeats, the
  // zone's short name tells the two apart.
  test.each([
    ["New York, last second of winter time", "2024-03-10T06:59:59Z", "America/New_York", "Mar 10, 2024, 01:59:59 EST"],
    ["New York, first second of summer time", "2024-03-10T07:00:00Z", "America/New_York", "Mar 10, 2024, 03:00:00 EDT"],
    [
      "New York, the repeated hour in summer time",
      "2024-11-03T05:30:00Z",
      "America/New_York",
      "Nov 03, 2024, 01:30:00 EDT",
    ],
    [
      "New York, the repeated hour in winter time",
      "2024-11-03T06:30:00Z",
      "America/New_York",
      "Nov 03, 2024, 01:30:00 EST",
    ],
    [
      "London, the repeated hour in summer time",
      "2024-10-27T00:30:00Z",
      "Europe/London",
      "Oct 27, 2024, 01:30:00 GMT+1",
    ],
    ["London, the repeated hour in winter time", "2024-10-27T01:30:00Z", "Europe/London", "Oct 27, 2024, 01:30:00 GMT"],
    ["London, the skipped hour", "2024-03-31T01:00:00Z", "Europe/London", "Mar 31, 2024, 02:00:00 GMT+1"],
    [
      "Tehran keeps half an hour and crosses midnight",
      "2024-12-31T20:45:00Z",
      "Asia/Tehran",
      "Jan 01, 2025, 00:15:00 GMT+3:30",
    ],
    [
      "Tokyo, an offset in the text and a fraction",
      "2024-12-31T23:59:59.999-01:00",
      "Asia/Tokyo",
      "Jan 01, 2025, 09:59:59 GMT+9",
    ],
    ["UTC, midnight is 00, not 24", "2024-03-10T00:00:00+00:00", "UTC", "Mar 10, 2024, 00:00:00 UTC"],
  ])("%s", (_case, text, zone, shown) => {
    expect(formatLogTime(text, zone, "en-US")).toBe(shown);
  });

  test("an unknown zone shows ISO UTC; a text that is not a date is shown as stored", () => {
    expect(formatLogTime("2024-03-10T07:00:00+02:00", "Mars/Olympus", "en-US")).toBe("2024-03-10T05:00:00.000Z");
    expect(formatLogTime("yesterday-ish", "UTC", "en-US")).toBe("yesterday-ish");
    expect(formatLogTime("", "Asia/Tokyo", "en-US")).toBe("");
  });

  test("every offered zone is known to the platform", () => {
    expect(logTimeZones.map((z) => z.key)).toEqual([
      "UTC",
      "Asia/Tehran",
      "Europe/London",
      "America/New_York",
      "Asia/Tokyo",
    ]);
    for (const { key } of logTimeZones)
      expect(formatLogTime("2024-01-01T00:00:00Z", key)).not.toBe("2024-01-01T00:00:00.000Z");
  });
});

describe("request log export", () => {
  const entry = (over: Partial<RequestLogEntry>): RequestLogEntry => ({
    timestampUtc: "2024-03-10T06:59:59Z",
    method: "GET",
    url: "https://example.test/",
    status: 200,
    statusText: "OK",
    timeMs: 12.6,
    sizeBytes: 10,
    clientIp: null,
    userId: "0912",
    userLabel: "Ana",
    useProxy: false,
    error: null,
    ...over,
  });

  test("keeps the entries in order with their native keys and adds the local time last", () => {
    const now = new Date("2024-03-10T23:59:59.5Z");
    const logs = [
      entry({ url: "https://b.test/" }),
      entry({ timestampUtc: "not a date", status: 0, error: "NetworkError: refused" }),
    ];
    const file = buildRequestLogExport(logs, "America/New_York", now);
    expect(Object.keys(file)).toEqual(["exportedAt", "timeZone", "count", "logs"]);
    expect(file).toMatchObject({ exportedAt: "2024-03-10T23:59:59.500Z", timeZone: "America/New_York", count: 2 });
    expect(Object.keys(file.logs[0]!)).toEqual([...Object.keys(logs[0]!), "timestampLocal"]);
    expect(file.logs.map((l) => [l.url, l.timestampLocal])).toEqual([
      ["https://b.test/", formatLogTime("2024-03-10T06:59:59Z", "America/New_York")],
      ["https://example.test/", "not a date"],
    ]);
  });

  test("the default name carries the UTC date", () => {
    // 23:30 in New York on the 9th is already the 10th in UTC.
    expect(requestLogExportName(new Date("2024-03-10T04:30:00Z"))).toBe("quvo-request-logs-2024-03-10.json");
  });
});
