// The body that is sent for a draft: JSON compacted, form fields encoded, or multipart parts
// for the native side to write (it adds the multipart content type with its boundary).
import { compactJson, type MultipartPartPayload } from "../../foundation";
import type { KeyValueRow, RequestDraft } from "../model/draft";
import { fileFieldName } from "../model/rows";
import type { Substitute } from "./variables";

export interface OutgoingBody {
  /** The text body, or null for none. */
  body: string | null;
  contentType?: string;
  multipartParts?: MultipartPartPayload[];
}

const METHODS_WITH_BODY = new Set(["POST", "PUT", "PATCH", "DELETE"]);

const sentFields = (fields: KeyValueRow[]) => fields.filter((field) => field.enabled && field.key.trim() !== "");

export function multipartPartsFromFields(fields: KeyValueRow[], substitute: Substitute): MultipartPartPayload[] {
  const parts: MultipartPartPayload[] = [];
  for (const field of sentFields(fields)) {
    const fieldName = substitute(field.key);
    if (field.fieldType === "file") {
      const filePath = (field.filePath ?? "").trim();
      if (filePath) parts.push({ kind: "file", fieldName, value: null, filePath, fileName: fileFieldName(field) });
    } else {
      parts.push({ kind: "text", fieldName, value: substitute(field.value), filePath: null, fileName: null });
    }
  }
  return parts;
}

/** Whether the draft's multipart fields go out: only then do its file fields need a file. */
export function sendsMultipartBody(draft: Pick<RequestDraft, "bodyType" | "method">): boolean {
  return draft.bodyType === "multipart" && METHODS_WITH_BODY.has(draft.method);
}

export function buildOutgoingBody(draft: RequestDraft, substitute: Substitute): OutgoingBody {
  if (draft.bodyType === "none" || !METHODS_WITH_BODY.has(draft.method)) return { body: null };
  switch (draft.bodyType) {
    case "json": {
      const text = draft.body.trim();
      // Substituted after compaction, so a reference may stand anywhere, even outside a string.
      return text ? { body: substitute(compactJson(text)), contentType: "application/json" } : { body: null };
    }
    case "form_urlencoded": {
      const pairs = sentFields(draft.bodyFields).map((field) => [substitute(field.key), substitute(field.value)]);
      const encoded = new URLSearchParams(pairs).toString();
      return encoded ? { body: encoded, contentType: "application/x-www-form-urlencoded" } : { body: null };
    }
    case "multipart": {
      const parts = multipartPartsFromFields(draft.bodyFields, substitute);
      return parts.length > 0 ? { body: null, multipartParts: parts } : { body: null };
    }
  }
}
