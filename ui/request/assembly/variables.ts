// {{name}} references and their substitution with the project's enabled variables.
import type { KeyValueRow } from "../model/draft";

/** One project variable. */
export interface Environment {
  id: number;
  name: string;
  value: string;
}

/** Text to text; `substituteVariables` bound to the enabled variables, or the identity. */
export type Substitute = (text: string) => string;

const reference = () => /\{\{\s*([^}\s]+)\s*\}\}/g;

/** One left-to-right pass; values go in as they are and are not substituted again. */
export function substituteVariables(
  text: string,
  variables: ReadonlyArray<Pick<Environment, "name" | "value">>,
): string {
  if (!text || variables.length === 0) return text;
  const values = new Map<string, string>();
  for (const variable of variables) values.set(variable.name, variable.value);
  return text.replace(reference(), (_match, name: string) => values.get(name) ?? "{{" + name + "}}");
}

/** The names referred to in a text, each once, in order of first appearance. */
export function findUnresolvedVariables(text: string): string[] {
  return [...new Set(Array.from(text.matchAll(reference()), (match) => match[1]!))];
}

/**
 * The references left after substitution in the URL and in the enabled parameter rows that
 * will be sent, each once.
 */
export function findUnresolvedRequestVariables(url: string, params: KeyValueRow[], substitute: Substitute): string[] {
  const texts = [substitute(url.trim())];
  for (const row of params) if (row.enabled && row.key.trim()) texts.push(substitute(row.key), substitute(row.value));
  return [...new Set(texts.flatMap(findUnresolvedVariables))];
}

/** The message that stops a send with unresolved references. */
export function unresolvedVariablesMessage(names: string[]): string {
  return (
    "Environment variable not resolved: " +
    names.map((name) => "{{" + name + "}}").join(", ") +
    "\nOpen Environments and add a value, or enable the variable for this project."
  );
}
