// Times of the request log in the display time zone the user chose.

/** The display zones offered by the settings dialog, in their fixed order. */
export const logTimeZones: readonly { key: string; label: string }[] = [
  { key: "UTC", label: "UTC" },
  { key: "Asia/Tehran", label: "Tehran (Asia/Tehran)" },
  { key: "Europe/London", label: "London" },
  { key: "America/New_York", label: "New York" },
  { key: "Asia/Tokyo", label: "Tokyo" },
];

// One formatter per zone: a viewer formats up to 150 rows at each render.
const formatters = new Map<string, Intl.DateTimeFormat | null>();

function formatterFor(zone: string, locale: string | undefined): Intl.DateTimeFormat | null {
  const key = `${locale ?? ""}\u0000${zone}`;
  if (formatters.has(key)) return formatters.get(key) ?? null;
  let formatter: Intl.DateTimeFormat | null;
  try {
    formatter = new Intl.DateTimeFormat(locale, {
      timeZone: zone,
      year: "numeric",
      month: "short",
      day: "2-digit",
      hour: "2-digit",
      minute: "2-digit",
      second: "2-digit",
      // h23, not hour12: false, which some engines print as "24:00:00" at midnight.
      hourCycle: "h23",
      timeZoneName: "short",
    });
  } catch {
    formatter = null; // a zone the platform does not know
  }
  formatters.set(key, formatter);
  return formatter;
}

/**
 * A log time (RFC 3339) as shown in `zone` in the user's locale; a text that is not a date is
 * shown as stored, and a zone the platform rejects gives the UTC ISO text. The locale is the
 * user's unless given.
 */
export function formatLogTime(text: string, zone: string, locale?: string): string {
  const date = new Date(text);
  if (Number.isNaN(date.getTime())) return text;
  const formatter = formatterFor(zone, locale);
  return formatter ? formatter.format(date) : date.toISOString();
}
