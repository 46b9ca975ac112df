export interface StyleSource {
  path: string;
  text: string;
}
export interface Unresolved {
  path: string;
  line: number;
  kind: "class" | "property";
  name: string;
}
export function readStyleSheet(css: string): { classes: Set<string>; properties: Set<string> };
export function classesInSource(fileName: string, source: string): { name: string; line: number }[];
export function findUnresolved(sources: StyleSource[], css: string): Unresolved[];
