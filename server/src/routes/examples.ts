import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { exampleIn, requestFor } from "../data/access.ts";
import { setClause } from "../data/setClause.ts";
import { sql } from "../data/statements.ts";
import { type ExampleFields, copyExample, copyName, exampleStatus, insertExample } from "../data/writes.ts";
import type { Db } from "../db/database.ts";
import { nowIso } from "../db/database.ts";
import { ok } from "../http/envelope.ts";
import { invalidField } from "../http/errors.ts";
import { pathId } from "../http/ids.ts";
import { type Call, operation } from "../http/operation.ts";
import { duplicateExampleBody, exampleCreateBody, exampleUpdateBody } from "../http/schemas.ts";
import { type ExampleRow, type MemberRow, decodeStored, exampleRecord } from "../records.ts";

const EXAMPLE_JSON = ["params", "body", "headers", "response", "response_info"] as const;
const EXAMPLE_TEXT = ["name", "method", "url", "body_type"] as const;

function exampleOf(db: Db, member: MemberRow, params: Record<string, string>) {
  const found = requestFor(db, member, pathId(params.requestId, "Request"));
  return { ...found, example: exampleIn(db, found.request.id, pathId(params.exampleId, "Example")) };
}

const exampleRow = (db: Db, id: number) => sql(db, "SELECT * FROM examples WHERE id = ?").get(id) as ExampleRow;

// A request named as an example's new home must be in the example's workspace.
function requestInWorkspace(db: Db, member: MemberRow, requestId: number, workspaceId: number, message: string) {
  const target = requestFor(db, member, requestId);
  if (target.workspaceId !== workspaceId) throw invalidField("request_id", message);
  return target.request.id;
}

function getExample({ member, params }: Call<unknown>, { db }: ServiceContext) {
  return ok(exampleRecord(exampleOf(db, member, params).example));
}

function createExample({ member, params, body, change, reply }: Call<ExampleFields>, { db }: ServiceContext) {
  return change((emit) => {
    const { request, workspaceId } = requestFor(db, member, pathId(params.requestId, "Request"));
    const record = exampleRecord(exampleRow(db, insertExample(db, request.id, { ...body, name: body.name.trim() })));
    emit(workspaceId, "example.created", { example: record });
    reply.code(201);
    return ok(record, "Example created.");
  });
}

function updateExample(
  { member, params, body, change }: Call<ExampleFields & { request_id?: number }>,
  { db }: ServiceContext,
) {
  return change((emit) => {
    const { example, workspaceId } = exampleOf(db, member, params);
    const { columns, values } = setClause(body as unknown as Record<string, unknown>, EXAMPLE_TEXT, EXAMPLE_JSON);
    if (body.status !== undefined || body.response_info !== undefined || body.response !== undefined) {
      columns.push("status = ?");
      values.push(
        exampleStatus({
          status: body.status,
          response_info: body.response_info ?? decodeStored(example.response_info),
          response: body.response ?? decodeStored(example.response),
        }) ?? example.status,
      );
    }
    if (body.request_id !== undefined && body.request_id !== example.request_id) {
      columns.push("request_id = ?");
      values.push(
        requestInWorkspace(db, member, body.request_id, workspaceId, "An example moves only within its workspace."),
      );
    }
    columns.push("updated_at = ?");
    values.push(nowIso(), example.id);
    sql(db, `UPDATE examples SET ${columns.join(", ")} WHERE id = ?`).run(...values);
    const record = exampleRecord(exampleRow(db, example.id));
    emit(workspaceId, "example.updated", { example: record });
    return ok(record, "Example saved.");
  });
}

function deleteExample({ member, params, change }: Call<unknown>, { db }: ServiceContext) {
  return change((emit) => {
    const { example, workspaceId } = exampleOf(db, member, params);
    sql(db, "DELETE FROM examples WHERE id = ?").run(example.id);
    emit(workspaceId, "example.deleted", {
      example: { id: example.id, request_id: example.request_id },
      example_id: example.id,
      request_id: example.request_id,
    });
    return ok({ id: example.id }, "Example deleted.");
  });
}

function duplicateExample(
  { member, params, body, change, reply }: Call<{ name?: string; request_id?: number }>,
  { db }: ServiceContext,
) {
  return change((emit) => {
    const { example, workspaceId } = exampleOf(db, member, params);
    const dest =
      body.request_id === undefined
        ? example.request_id
        : requestInWorkspace(
            db,
            member,
            body.request_id,
            workspaceId,
            "An example is copied only within its workspace.",
          );
    const record = exampleRecord(
      exampleRow(db, copyExample(db, example, dest, body.name?.trim() ?? copyName(example.name))),
    );
    emit(workspaceId, "example.created", { example: record });
    reply.code(201);
    return ok(record, "Example duplicated.");
  });
}

export function exampleRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const base = "/request/:requestId/examples";
  operation(app, ctx, { name: "getExample", method: "GET", url: `${base}/:exampleId`, handler: getExample });
  operation(app, ctx, {
    name: "createExample",
    method: "POST",
    url: base,
    body: exampleCreateBody,
    writes: true,
    handler: createExample,
  });
  operation(app, ctx, {
    name: "updateExample",
    method: "PATCH",
    url: `${base}/:exampleId`,
    body: exampleUpdateBody,
    writes: true,
    handler: updateExample,
  });
  operation(app, ctx, {
    name: "deleteExample",
    method: "DELETE",
    url: `${base}/:exampleId`,
    writes: true,
    handler: deleteExample,
  });
  operation(app, ctx, {
    name: "duplicateExample",
    method: "POST",
    url: `${base}/:exampleId/duplicate`,
    body: duplicateExampleBody,
    writes: true,
    handler: duplicateExample,
  });
}
