import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { exampleIn, folderFor, requestFor } from "../data/access.ts";
import { sql } from "../data/statements.ts";
import { requestWithExamples } from "../data/tree.ts";
import {
  type ExampleFields,
  type RequestFields,
  copyExample,
  copyName,
  copyRequest,
  exampleStatus,
  insertExample,
  insertRequest,
  nextRequestOrder,
} from "../data/writes.ts";
import { nowIso } from "../db/database.ts";
import { ok } from "../http/envelope.ts";
import { invalidField, notFound } from "../http/errors.ts";
import { pathId } from "../http/ids.ts";
import { operation } from "../http/operation.ts";
import {
  duplicateExampleBody,
  duplicateRequestBody,
  exampleCreateBody,
  exampleUpdateBody,
  reorderBody,
  requestCreateBody,
  requestUpdateBody,
} from "../http/schemas.ts";
import { type ExampleRow, type MemberRow, decodeStored, encodeStored, exampleRecord } from "../records.ts";

const REQUEST_JSON = ["params", "body", "headers", "auth"] as const;
const REQUEST_TEXT = ["name", "method", "url", "body_type", "auth_type", "auth_send"] as const;
const EXAMPLE_JSON = ["params", "body", "headers", "response", "response_info"] as const;
const EXAMPLE_TEXT = ["name", "method", "url", "body_type"] as const;

// Builds "SET a = ?, b = ?" from the fields a body carries; absent fields stay as they are.
function setClause(body: Record<string, unknown>, text: readonly string[], json: readonly string[]) {
  const columns: string[] = [];
  const values: unknown[] = [];
  for (const key of text) {
    if (body[key] === undefined) continue;
    columns.push(`${key} = ?`);
    const v = body[key];
    values.push(
      key === "name" && typeof v === "string"
        ? v.trim()
        : key === "method" && typeof v === "string"
          ? v.toUpperCase()
          : v,
    );
  }
  for (const key of json) {
    if (body[key] === undefined) continue;
    columns.push(`${key} = ?`);
    values.push(encodeStored(body[key]));
  }
  return { columns, values };
}

export function requestRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const db = ctx.db;
  const requestInFolder = (member: MemberRow, params: Record<string, string>) => {
    const folderId = pathId(params.folderId, "Folder");
    const found = requestFor(db, member, pathId(params.requestId, "Request"));
    if (found.request.folder_id !== folderId) throw notFound("Request");
    return found;
  };
  const destinationFolder = (member: MemberRow, folderId: number, workspaceId: number) => {
    const dest = folderFor(db, member, folderId);
    if (dest.workspaceId !== workspaceId) throw invalidField("folder_id", "A request moves only within its workspace.");
    return dest.folder;
  };

  operation<RequestFields>(app, ctx, {
    name: "createRequest",
    method: "POST",
    url: "/folder/:folderId/requests",
    body: requestCreateBody,
    writes: true,
    handler: ({ member, params, body, change, reply }) =>
      change((emit) => {
        const { folder, workspaceId } = folderFor(db, member, pathId(params.folderId, "Folder"));
        const record = requestWithExamples(db, insertRequest(db, folder.id, { ...body, name: body.name.trim() }));
        emit(workspaceId, "request.created", { request: record });
        reply.code(201);
        return ok(record, "Request created.");
      }),
  });

  operation<{ order: number[] }>(app, ctx, {
    name: "saveRequestOrder",
    method: "PATCH",
    url: "/folder/:folderId/requests/reorder",
    body: reorderBody,
    writes: true,
    handler: ({ member, params, body, change }) =>
      change((emit) => {
        const { folder, workspaceId } = folderFor(db, member, pathId(params.folderId, "Folder"));
        const current = (
          sql(db, "SELECT id FROM requests WHERE folder_id = ? ORDER BY ord, id").all(folder.id) as { id: number }[]
        ).map((r) => r.id);
        const held = new Set(current);
        const named = [...new Set(body.order)].filter((id) => held.has(id));
        const order = [...named, ...current.filter((id) => !named.includes(id))];
        order.forEach((id, index) => sql(db, "UPDATE requests SET ord = ? WHERE id = ?").run(index, id));
        const reorder = { folder_id: folder.id, order };
        emit(workspaceId, "requests.reordered", { reorder });
        return ok(reorder, "Order saved.");
      }),
  });

  operation<RequestFields & { folder_id?: number }>(app, ctx, {
    name: "updateRequest",
    method: "PATCH",
    url: "/folder/:folderId/requests/:requestId",
    body: requestUpdateBody,
    writes: true,
    handler: ({ member, params, body, change }) =>
      change((emit) => {
        const { request, workspaceId } = requestInFolder(member, params);
        const { columns, values } = setClause(body as unknown as Record<string, unknown>, REQUEST_TEXT, REQUEST_JSON);
        if (body.folder_id !== undefined && body.folder_id !== request.folder_id) {
          const dest = destinationFolder(member, body.folder_id, workspaceId);
          columns.push("folder_id = ?", "ord = ?");
          values.push(dest.id, nextRequestOrder(db, dest.id));
        }
        columns.push("updated_at = ?");
        values.push(nowIso(), request.id);
        sql(db, `UPDATE requests SET ${columns.join(", ")} WHERE id = ?`).run(...values);
        const record = requestWithExamples(db, request.id);
        emit(workspaceId, "request.updated", { request: record });
        return ok(record, "Request saved.");
      }),
  });

  operation(app, ctx, {
    name: "deleteRequest",
    method: "DELETE",
    url: "/folder/:folderId/requests/:requestId",
    writes: true,
    handler: ({ member, params, change }) =>
      change((emit) => {
        const { request, workspaceId } = requestInFolder(member, params);
        sql(db, "DELETE FROM requests WHERE id = ?").run(request.id);
        emit(workspaceId, "request.deleted", {
          request: { id: request.id, folder_id: request.folder_id },
          request_id: request.id,
          folder_id: request.folder_id,
        });
        return ok({ id: request.id }, "Request deleted.");
      }),
  });

  operation<{ name?: string; folder_id?: number }>(app, ctx, {
    name: "duplicateRequest",
    method: "POST",
    url: "/folder/:folderId/requests/:requestId/duplicate",
    body: duplicateRequestBody,
    writes: true,
    handler: ({ member, params, body, change, reply }) =>
      change((emit) => {
        const { request, workspaceId } = requestInFolder(member, params);
        const dest =
          body.folder_id === undefined ? request.folder_id : destinationFolder(member, body.folder_id, workspaceId).id;
        const record = requestWithExamples(
          db,
          copyRequest(db, request, dest, body.name?.trim() ?? copyName(request.name)),
        );
        emit(workspaceId, "request.created", { request: record });
        reply.code(201);
        return ok(record, "Request duplicated.");
      }),
  });

  // Examples.
  const exampleOf = (member: MemberRow, params: Record<string, string>) => {
    const found = requestFor(db, member, pathId(params.requestId, "Request"));
    return { ...found, example: exampleIn(db, found.request.id, pathId(params.exampleId, "Example")) };
  };
  const exampleRow = (id: number) => sql(db, "SELECT * FROM examples WHERE id = ?").get(id) as ExampleRow;

  operation(app, ctx, {
    name: "getExample",
    method: "GET",
    url: "/request/:requestId/examples/:exampleId",
    handler: ({ member, params }) => ok(exampleRecord(exampleOf(member, params).example)),
  });

  operation<ExampleFields>(app, ctx, {
    name: "createExample",
    method: "POST",
    url: "/request/:requestId/examples",
    body: exampleCreateBody,
    writes: true,
    handler: ({ member, params, body, change, reply }) =>
      change((emit) => {
        const { request, workspaceId } = requestFor(db, member, pathId(params.requestId, "Request"));
        const record = exampleRecord(exampleRow(insertExample(db, request.id, { ...body, name: body.name.trim() })));
        emit(workspaceId, "example.created", { example: record });
        reply.code(201);
        return ok(record, "Example created.");
      }),
  });

  operation<ExampleFields & { request_id?: number }>(app, ctx, {
    name: "updateExample",
    method: "PATCH",
    url: "/request/:requestId/examples/:exampleId",
    body: exampleUpdateBody,
    writes: true,
    handler: ({ member, params, body, change }) =>
      change((emit) => {
        const { example, workspaceId } = exampleOf(member, params);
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
          const dest = requestFor(db, member, body.request_id);
          if (dest.workspaceId !== workspaceId)
            throw invalidField("request_id", "An example moves only within its workspace.");
          columns.push("request_id = ?");
          values.push(dest.request.id);
        }
        columns.push("updated_at = ?");
        values.push(nowIso(), example.id);
        sql(db, `UPDATE examples SET ${columns.join(", ")} WHERE id = ?`).run(...values);
        const record = exampleRecord(exampleRow(example.id));
        emit(workspaceId, "example.updated", { example: record });
        return ok(record, "Example saved.");
      }),
  });

  operation(app, ctx, {
    name: "deleteExample",
    method: "DELETE",
    url: "/request/:requestId/examples/:exampleId",
    writes: true,
    handler: ({ member, params, change }) =>
      change((emit) => {
        const { example, workspaceId } = exampleOf(member, params);
        sql(db, "DELETE FROM examples WHERE id = ?").run(example.id);
        emit(workspaceId, "example.deleted", {
          example: { id: example.id, request_id: example.request_id },
          example_id: example.id,
          request_id: example.request_id,
        });
        return ok({ id: example.id }, "Example deleted.");
      }),
  });

  operation<{ name?: string; request_id?: number }>(app, ctx, {
    name: "duplicateExample",
    method: "POST",
    url: "/request/:requestId/examples/:exampleId/duplicate",
    body: duplicateExampleBody,
    writes: true,
    handler: ({ member, params, body, change, reply }) =>
      change((emit) => {
        const { example, workspaceId } = exampleOf(member, params);
        let dest = example.request_id;
        if (body.request_id !== undefined) {
          const target = requestFor(db, member, body.request_id);
          if (target.workspaceId !== workspaceId)
            throw invalidField("request_id", "An example is copied only within its workspace.");
          dest = target.request.id;
        }
        const record = exampleRecord(
          exampleRow(copyExample(db, example, dest, body.name?.trim() ?? copyName(example.name))),
        );
        emit(workspaceId, "example.created", { example: record });
        reply.code(201);
        return ok(record, "Example duplicated.");
      }),
  });
}
