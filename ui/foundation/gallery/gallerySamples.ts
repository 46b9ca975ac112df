// The values the gallery's sections show.
import type { ButtonVariant, KitColor } from "../kit";

export const COLORS: KitColor[] = ["default", "primary", "secondary", "success", "warning", "danger"];
export const VARIANTS: ButtonVariant[] = ["solid", "bordered", "flat", "light", "faded", "ghost"];
export const METHODS = ["GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"];
export const ZONES = [
  "UTC",
  "Europe/Berlin",
  "Europe/London",
  "America/New_York",
  "Asia/Tokyo",
  "Australia/Sydney",
].map((id) => ({ id }));
