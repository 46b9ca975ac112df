// A refused call as a value: its status, the envelope message and, for invalid input, the
// messages per field.
export type FieldErrors = Record<string, string[]>;

export class ServiceError extends Error {
  constructor(
    readonly status: number,
    message: string,
    readonly errors?: FieldErrors,
  ) {
    super(message);
  }
}

export const unauthorized = () => new ServiceError(401, "Unauthenticated.");
export const forbidden = (what = "You may not change this workspace.") => new ServiceError(403, what);
export const notFound = (kind: string) => new ServiceError(404, `${kind} not found.`);
export const invalid = (errors: FieldErrors, message = "The given data was invalid.") =>
  new ServiceError(422, message, errors);
export const invalidField = (field: string, text: string) => invalid({ [field]: [text] }, text);
