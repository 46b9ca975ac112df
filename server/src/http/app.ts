import { Readable } from "node:stream";
import cors from "@fastify/cors";
import Fastify, {
  type FastifyError,
  type FastifyInstance,
  type FastifyRequest,
  type FastifyServerOptions,
} from "fastify";
import sjson from "secure-json-parse";
import type { ServiceContext } from "../context.ts";
import type { ServiceLimits } from "../limits.ts";
import { failure } from "./envelope.ts";
import { type FieldErrors, ServiceError, invalidField } from "./errors.ts";
import { MAX_KEYS_PER_OBJECT } from "../limits.ts";
import { crowdedObject } from "./crowdedObject.ts";
import { MAX_BODY_DEPTH, nestsDeeperThan, textNestsDeeperThan } from "./nesting.ts";
import { readJsonKeepingNumbers, rememberNumberText, writeJsonKeepingNumbers } from "./numberText.ts";
import { nextTurn } from "../turns.ts";

export interface HttpOptions {
  https?: { key: Buffer; cert: Buffer };
  limits: Pick<ServiceLimits, "handshakeMs" | "headersMs" | "requestMs" | "idleMs">;
  logger?: FastifyServerOptions["logger"];
}

// The HTTP side: body parsing, the error envelope, CORS for the interface's own origins and
// the call journal. Routes are added by the caller.
const UNSAFE_KEYS = { protoAction: "remove", constructorAction: "remove" } as const;
// Only a fraction, an exponent, 16 digits or more, or -0 can be a number whose text JavaScript
// would not write back the same.
const MAYBE_NUMBER_TEXT = /\d[.eE]|\d{16}|-0/;

// A body this long is checked and read in several turns, other calls served between.
const LONG_BODY = 256 * 1024;
// An answer this long is sent in pieces of this size.
const LONG_ANSWER = 1024 * 1024;
const ANSWER_PIECE = 64 * 1024;

// Cut as bytes: a cut between the halves of a surrogate pair would write two replacement characters.
function* piecesOf(text: string): Generator<Buffer> {
  const bytes = Buffer.from(text);
  for (let at = 0; at < bytes.length; at += ANSWER_PIECE) yield bytes.subarray(at, at + ANSWER_PIECE);
}

// The routes and their schemas get plain numbers; what a field stores keeps each number's text,
// unless the route reads its body as plain values only (`plainNumbers`).
async function readBody(text: string, plainNumbers: boolean): Promise<unknown> {
  const between = text.length > LONG_BODY ? nextTurn : async () => {};
  if (textNestsDeeperThan(text, MAX_BODY_DEPTH))
    throw invalidField("body", `The body must not be nested deeper than ${MAX_BODY_DEPTH} levels.`);
  await between();
  const crowded = crowdedObject(text, MAX_KEYS_PER_OBJECT);
  if (crowded) throw tooManyKeys(crowded);
  await between();
  const unmarked = text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
  let plain: unknown;
  try {
    plain = sjson.parse(unmarked, undefined, UNSAFE_KEYS);
  } catch {
    throw new ServiceError(400, "Malformed JSON body.");
  }
  if (!plainNumbers && plain !== null && typeof plain === "object" && MAYBE_NUMBER_TEXT.test(unmarked)) {
    await between();
    const kept = readJsonKeepingNumbers(unmarked);
    if (kept.numberText) rememberNumberText(plain, sjson.scan(kept.value as object, UNSAFE_KEYS));
  }
  return plain;
}

const tooManyKeys = (field: string) =>
  invalidField(
    field,
    `The ${field === "body" ? "body" : `${field} field`} must not hold more than ${MAX_KEYS_PER_OBJECT} keys.`,
  );

export function createHttpApp(ctx: ServiceContext, options: HttpOptions): FastifyInstance {
  const { handshakeMs, headersMs, requestMs, idleMs } = options.limits;
  // Node checks the header and request limits on a timer; checked four times per limit, a slow
  // peer goes at most a quarter late.
  const connectionsCheckingInterval = Math.max(10, Math.min(1000, Math.floor(headersMs / 4)));
  const app = Fastify({
    ...(options.https
      ? {
          https: {
            ...options.https,
            handshakeTimeout: handshakeMs,
            headersTimeout: headersMs,
            connectionsCheckingInterval,
          },
        }
      : {}),
    requestTimeout: requestMs,
    keepAliveTimeout: idleMs,
    logger: options.logger ?? false,
    bodyLimit: ctx.settings.bodyLimit,
    ajv: {
      customOptions: {
        coerceTypes: false,
        allErrors: true,
        removeAdditional: false,
        useDefaults: false,
        allowUnionTypes: true,
      },
      plugins: [maxDepthKeyword],
    },
    forceCloseConnections: true,
  }) as unknown as FastifyInstance;

  // An empty body with a JSON content type is no body (the interface sends that header on
  // every call, DELETE and GET included).
  app.removeContentTypeParser("application/json");
  app.addContentTypeParser("application/json", { parseAs: "string" }, async (request: FastifyRequest, body: string) => {
    const text = String(body);
    if (text.trim() === "") return undefined;
    return readBody(text, request.routeOptions.config?.plainNumbers === true);
  });
  app.addContentTypeParser("application/x-www-form-urlencoded", { parseAs: "string" }, (_request, body, done) => {
    const fields = Object.fromEntries(new URLSearchParams(String(body)));
    if (Object.keys(fields).length > MAX_KEYS_PER_OBJECT) return done(tooManyKeys("body"), undefined);
    done(null, fields);
  });

  app.register(cors, {
    origin: (origin, cb) => cb(null, !origin || ctx.settings.allowedOrigins.includes(origin)),
    methods: ["GET", "HEAD", "POST", "PATCH", "DELETE", "OPTIONS"],
    allowedHeaders: ["Authorization", "Content-Type", "Accept"],
    maxAge: 600,
  });

  app.setReplySerializer((payload) => writeJsonKeepingNumbers(payload));
  // A long answer goes out in pieces as the connection takes them: encrypting and copying it in
  // one write would hold every other call up.
  app.addHook("onSend", async (_request, _reply, payload) =>
    typeof payload === "string" && payload.length > LONG_ANSWER ? Readable.from(piecesOf(payload)) : payload,
  );
  app.setErrorHandler((error: FastifyError | ServiceError, _request, reply) => {
    if (error instanceof ServiceError) return reply.code(error.status).send(failure(error.message, error.errors));
    if (error.validation) return reply.code(422).send(failure("The given data was invalid.", validationErrors(error)));
    if (error.code === "FST_ERR_CTP_BODY_TOO_LARGE")
      return reply.code(413).send(failure("The request body is too large."));
    if (error.code === "FST_ERR_CTP_INVALID_MEDIA_TYPE") return reply.code(415).send(failure("Send the body as JSON."));
    if (error.statusCode && error.statusCode >= 400 && error.statusCode < 500)
      return reply.code(error.statusCode).send(failure(error.message));
    reply.log.error(error);
    return reply.code(500).send(failure("Server error."));
  });
  app.setNotFoundHandler((_request, reply) => reply.code(404).send(failure("Not found.")));

  app.addHook("onResponse", async (request, reply) => {
    const operation = request.routeOptions.config?.operation;
    if (!operation) return;
    ctx.journal.add({
      kind: "call",
      operation,
      method: request.method,
      path: request.url.split("?")[0],
      status: reply.statusCode,
      member_id: request.member?.id ?? null,
    });
  });
  return app;
}

// Field messages in the form a form shows them: "The name field is required."
function validationErrors(error: FastifyError): FieldErrors {
  const out: FieldErrors = {};
  for (const e of error.validation ?? []) {
    const params = e.params as Record<string, unknown>;
    const path = e.instancePath.replace(/^\//, "").replace(/\//g, ".");
    const field =
      e.keyword === "required" ? [path, String(params.missingProperty)].filter(Boolean).join(".") : path || "body";
    const label = field.replace(/_/g, " ");
    let text: string;
    switch (e.keyword) {
      case "required":
        text = `The ${label} field is required.`;
        break;
      case "type":
        text =
          field === "body"
            ? "The body must be a JSON object."
            : `The ${label} field must be ${article(String(params.type))}.`;
        break;
      case "minLength":
      case "pattern":
        text = `The ${label} field is required.`;
        break;
      case "maxLength":
        text = `The ${label} field must not be greater than ${params.limit} characters.`;
        break;
      case "enum":
        text = `The selected ${label} is invalid.`;
        break;
      case "minimum":
      case "exclusiveMinimum":
        text = `The ${label} field must be a positive whole number.`;
        break;
      case "maxDepth":
        text = `The ${label} field must not be nested deeper than ${params.limit} levels.`;
        break;
      default:
        text = `The ${label} field ${e.message ?? "is invalid"}.`;
    }
    (out[field] ??= []).push(text);
  }
  return out;
}

// `maxDepth: n` refuses a value nested more than n arrays and objects deep.
type AjvPlugin = Extract<
  NonNullable<NonNullable<FastifyServerOptions["ajv"]>["plugins"]>[number],
  (...args: never[]) => unknown
>;
const maxDepthKeyword: AjvPlugin = (ajv) => {
  const validate = (limit: number, data: unknown): boolean => {
    validate.errors = [{ keyword: "maxDepth", params: { limit } }];
    return !nestsDeeperThan(data, limit);
  };
  validate.errors = [] as object[];
  return ajv.addKeyword({ keyword: "maxDepth", schemaType: "number", errors: true, validate });
};

const article = (type: string) => {
  const name = type.split(",")[0];
  return name === "integer" ? "a whole number" : /^[aeiou]/.test(name) ? `an ${name}` : `a ${name}`;
};
