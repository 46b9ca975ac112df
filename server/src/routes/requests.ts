import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { folderFor, requestFor } from "../data/access.ts";
import { setClause } from "../data/setClause.ts";
import { sql } from "../data/statements.ts";
import { requestWithExamples } from "../data/tree.ts";
import { type RequestFields, copyName, copyRequest, insertRequest, nextRequestOrder } from "../data/writes.ts";
import type { Db } from "../db/database.ts";
import { nowIso } from "../db/database.ts";
import { ok } from "../http/envelope.ts";
import { invalidField, notFound } from "../http/errors.ts";
import { pathId } from "../http/ids.ts";
import { type Call, operation } from "../http/operation.ts";
import { duplicateRequestBody, reorderBody, requestCreateBody, requestUpdateBody } from "../http/schemas.ts";
import type { MemberRow } from "../records.ts";

const REQUEST_JSON = ["params", "body", "headers", "auth"] as const;
const REQUEST_TEXT = ["name", "method", "url", "body_type", "auth_type", "auth_send"] as const;

function requestInFolder(db: Db, member: MemberRow, params: Record<string, string>) {
  const folderId = pathId(params.folderId, "Folder");
  const found = requestFor(db, member, pathId(params.requestId, "Request"));
  if (found.request.folder_id !== folderId) throw notFound("Request");
  return found;
}

function destinationFolder(db: Db, member: MemberRow, folderId: number, workspaceId: number) {
  const dest = folderFor(db, member, folderId);
  if (dest.workspaceId !== workspaceId) throw invalidField("folder_id", "A request moves only within its workspace.");
  return dest.folder;
}

function createRequest({ member, params, body, change, reply }: Call<RequestFields>, { db }: ServiceContext) {
  return change((emit) => {
    const { folder, workspaceId } = folderFor(db, member, pathId(params.folderId, "Folder"));
    const record = requestWithExamples(db, insertRequest(db, folder.id, { ...body, name: body.name.trim() }));
    emit(workspaceId, "request.created", { request: record });
    reply.code(201);
    return ok(record, "Request created.");
  });
}

function saveRequestOrder({ member, params, body, change }: Call<{ order: number[] }>, { db }: ServiceContext) {
  return change((emit) => {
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
  });
}

function updateRequest(
  { member, params, body, change }: Call<RequestFields & { folder_id?: number }>,
  { db }: ServiceContext,
) {
  return change((emit) => {
    const { request, workspaceId } = requestInFolder(db, member, params);
    const { columns, values } = setClause(body as unknown as Record<string, unknown>, REQUEST_TEXT, REQUEST_JSON);
    if (body.folder_id !== undefined && body.folder_id !== request.folder_id) {
      const dest = destinationFolder(db, member, body.folder_id, workspaceId);
      columns.push("folder_id = ?", "ord = ?");
      values.push(dest.id, nextRequestOrder(db, dest.id));
    }
    columns.push("updated_at = ?");
    values.push(nowIso(), request.id);
    sql(db, `UPDATE requests SET ${columns.join(", ")} WHERE id = ?`).run(...values);
    const record = requestWithExamples(db, request.id);
    emit(workspaceId, "request.updated", { request: record });
    return ok(record, "Request saved.");
  });
}

function deleteRequest({ member, params, change }: Call<unknown>, { db }: ServiceContext) {
  return change((emit) => {
    const { request, workspaceId } = requestInFolder(db, member, params);
    sql(db, "DELETE FROM requests WHERE id = ?").run(request.id);
    emit(workspaceId, "request.deleted", {
      request: { id: request.id, folder_id: request.folder_id },
      request_id: request.id,
      folder_id: request.folder_id,
    });
    return ok({ id: request.id }, "Request deleted.");
  });
}

function duplicateRequest(
  { member, params, body, change, reply }: Call<{ name?: string; folder_id?: number }>,
  { db }: ServiceContext,
) {
  return change((emit) => {
    const { request, workspaceId } = requestInFolder(db, member, params);
    const dest =
      body.folder_id === undefined ? request.folder_id : destinationFolder(db, member, body.folder_id, workspaceId).id;
    const record = requestWithExamples(db, copyRequest(db, request, dest, body.name?.trim() ?? copyName(request.name)));
    emit(workspaceId, "request.created", { request: record });
    reply.code(201);
    return ok(record, "Request duplicated.");
  });
}

export function requestRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const base = "/folder/:folderId/requests";
  operation(app, ctx, {
    name: "createRequest",
    method: "POST",
    url: base,
    body: requestCreateBody,
    writes: true,
    handler: createRequest,
  });
  operation(app, ctx, {
    name: "saveRequestOrder",
    method: "PATCH",
    url: `${base}/reorder`,
    body: reorderBody,
    writes: true,
    handler: saveRequestOrder,
  });
  operation(app, ctx, {
    name: "updateRequest",
    method: "PATCH",
    url: `${base}/:requestId`,
    body: requestUpdateBody,
    writes: true,
    handler: updateRequest,
  });
  operation(app, ctx, {
    name: "deleteRequest",
    method: "DELETE",
    url: `${base}/:requestId`,
    writes: true,
    handler: deleteRequest,
  });
  operation(app, ctx, {
    name: "duplicateRequest",
    method: "POST",
    url: `${base}/:requestId/duplicate`,
    body: duplicateRequestBody,
    writes: true,
    handler: duplicateRequest,
  });
}
