import { twMerge } from "tailwind-merge";

/**
 * Joins class names, skipping empty ones; of two utilities that set the same property the later
 * one wins, so a caller's classes override the kit's own (a pill over a rounded block).
 */
export function cx(...parts: (string | false | null | undefined)[]): string {
  return twMerge(parts);
}
