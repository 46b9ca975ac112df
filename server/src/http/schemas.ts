import { MAX_FIELD_DEPTH } from "./nesting.ts";

// Body schemas shared by the routes. Free-form fields (rows, bodies, auth, stored responses)
// take any JSON value: the interface has sent them as texts and as values over time.

export const name = { type: "string", minLength: 1, maxLength: 255, pattern: "\\S" } as const;
export const positiveId = { type: "integer", minimum: 1 } as const;
export const parentId = { type: ["integer", "null"], minimum: 1 } as const;
const shortText = { type: ["string", "null"], maxLength: 64 } as const;
const anyJson = { maxDepth: MAX_FIELD_DEPTH } as const;

export const mobileBody = {
  type: "object",
  required: ["mobile"],
  properties: { mobile: { type: "string", maxLength: 32 } },
} as const;

export const nameBody = { type: "object", required: ["name"], properties: { name } } as const;

export const projectCreateBody = {
  type: "object",
  required: ["name"],
  properties: { name, color: { type: ["string", "null"], maxLength: 32 } },
} as const;

export const projectUpdateBody = {
  type: "object",
  properties: { name, color: { type: ["string", "null"], maxLength: 32 } },
} as const;

export const folderUpdateBody = {
  type: "object",
  properties: { name, parent_id: parentId, project_id: positiveId },
} as const;

export const duplicateFolderBody = { type: "object", properties: { parent_id: parentId, name } } as const;

const requestFields = {
  name,
  method: { type: "string", minLength: 1, maxLength: 16 },
  url: { type: "string", maxLength: 65536 },
  params: anyJson,
  body_type: shortText,
  body: anyJson,
  headers: anyJson,
  auth_type: shortText,
  auth: anyJson,
  auth_send: shortText,
} as const;

export const requestCreateBody = { type: "object", required: ["name"], properties: requestFields } as const;
export const requestUpdateBody = { type: "object", properties: { ...requestFields, folder_id: positiveId } } as const;
export const reorderBody = {
  type: "object",
  required: ["order"],
  properties: { order: { type: "array", maxItems: 10000, items: positiveId } },
} as const;
export const duplicateRequestBody = { type: "object", properties: { name, folder_id: positiveId } } as const;

const exampleFields = {
  name,
  method: { type: ["string", "null"], maxLength: 16 },
  url: { type: ["string", "null"], maxLength: 65536 },
  params: anyJson,
  body_type: shortText,
  body: anyJson,
  headers: anyJson,
  response: anyJson,
  response_info: anyJson,
  status: { type: ["string", "integer", "null"], maxLength: 8 },
} as const;
export const exampleCreateBody = { type: "object", required: ["name"], properties: exampleFields } as const;
export const exampleUpdateBody = { type: "object", properties: { ...exampleFields, request_id: positiveId } } as const;
export const duplicateExampleBody = { type: "object", properties: { name, request_id: positiveId } } as const;

export const environmentBody = {
  type: "object",
  required: ["name"],
  properties: { name, value: { type: ["string", "null"], maxLength: 65536 } },
} as const;
export const environmentUpdateBody = {
  type: "object",
  properties: { name, value: { type: ["string", "null"], maxLength: 65536 } },
} as const;

export const answerInvitationBody = {
  type: "object",
  required: ["status"],
  properties: { status: { type: "string", enum: ["accepted", "rejected"] } },
} as const;

export const loginBody = {
  type: "object",
  required: ["mobile", "step"],
  properties: {
    mobile: { type: "string", maxLength: 32 },
    step: { type: "integer", enum: [1, 2] },
    code: { type: "string", maxLength: 16 },
  },
} as const;

export const referralBody = {
  type: "object",
  required: ["mobile", "referral_code"],
  properties: {
    mobile: { type: "string", maxLength: 32 },
    referral_code: { type: "string", minLength: 1, maxLength: 64, pattern: "\\S" },
  },
} as const;

// A collection document: only what the import reads as text or as a number is checked here
// (names, methods, response codes), so that a malformed one is refused with its path named.
const text = { type: "string" } as const;
const collectionItem = {
  type: "object",
  properties: {
    name: text,
    item: { type: "array", items: { $ref: "#/$defs/item" } },
    request: {
      anyOf: [text, { type: "object", properties: { method: text, url: { type: ["string", "object"] } } }],
    },
    response: {
      type: "array",
      items: {
        type: "object",
        properties: {
          name: text,
          status: text,
          code: { type: ["integer", "string"], minimum: 0, pattern: "^[0-9]{1,3}$" },
        },
      },
    },
  },
} as const;
export const collectionBody = {
  type: "object",
  $defs: { item: collectionItem },
  properties: {
    info: { type: "object", properties: { name: text } },
    item: { type: "array", items: { $ref: "#/$defs/item" } },
  },
} as const;

// A mobile number as the service keeps it: spaces, dashes and brackets dropped.
export function normalizeMobile(raw: string): string | null {
  const compact = raw.trim().replace(/[\s\-().]/g, "");
  return /^\+?[0-9]{10,15}$/.test(compact) ? compact : null;
}
