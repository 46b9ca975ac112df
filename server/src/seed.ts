import type { Db } from "./db/database.ts";
import { nowIso } from "./db/database.ts";
import { createMember } from "./data/members.ts";
import { insertId, sql } from "./data/statements.ts";
import { insertEnvironment, insertExample, insertFolder, insertProject, insertRequest } from "./data/writes.ts";
import { slugOf } from "./routes/workspaces.ts";
import { writeRows } from "./transfer/rows.ts";

export const DEMO_MOBILE = "09120000000";

const row = (key: string, value: string, disabled = false) => ({ key, value, disabled });
const json = (v: unknown) => JSON.stringify(v);

// A first run gets a demo member with a workspace worth looking at: two projects, nested
// folders, requests of every body and authorisation kind, examples and variables.
export function seedIfEmpty(db: Db): boolean {
  if (sql(db, "SELECT 1 FROM members LIMIT 1").get()) return false;
  db.transaction(() => {
    const member = createMember(db, DEMO_MOBILE, "Demo Member");
    const now = nowIso();
    const ws = insertId(
      sql(db, "INSERT INTO workspaces (owner_id, name, slug, created_at, updated_at) VALUES (?, ?, ?, ?, ?)").run(
        member.id,
        "Demo Workspace",
        slugOf("Demo Workspace"),
        now,
        now,
      ),
    );

    const store = insertProject(db, ws, "Storefront API", "#f97316");
    insertEnvironment(db, store, "baseUrl", "https://httpbin.org");
    insertEnvironment(db, store, "token", "demo-token-123");
    const catalog = insertFolder(db, store, null, "Catalog");
    const products = insertFolder(db, store, catalog, "Products");
    const reviews = insertFolder(db, store, products, "Reviews");
    const list = insertRequest(db, products, {
      name: "List products",
      method: "GET",
      url: "{{baseUrl}}/get?page=1&limit=20",
      params: writeRows([row("page", "1"), row("limit", "20")]),
      headers: writeRows([row("Accept", "application/json")]),
      body_type: "none",
      body: "",
      auth_type: "",
      auth: "",
      auth_send: "",
    });
    insertExample(db, list, {
      name: "200 OK",
      method: "GET",
      url: "{{baseUrl}}/get?page=1&limit=20",
      params: writeRows([row("page", "1"), row("limit", "20")]),
      headers: writeRows([]),
      body_type: "none",
      body: "",
      response: json({
        status: 200,
        statusText: "OK",
        ok: true,
        timeMs: 84,
        sizeBytes: 61,
        headers: { "content-type": "application/json" },
        body: '{"items":[{"id":1,"name":"Mug"}],"page":1,"total":1}',
        contentType: "application/json",
      }),
      response_info: json({
        status: 200,
        message: "OK",
        headers: { "content-type": "application/json" },
        timeMs: 84,
        sizeBytes: 61,
        contentType: "application/json",
      }),
    });
    insertExample(db, list, {
      name: "401 Unauthorized",
      method: "GET",
      url: "{{baseUrl}}/get",
      params: writeRows([]),
      headers: writeRows([]),
      body_type: "none",
      body: "",
      response: json({
        status: 401,
        statusText: "Unauthorized",
        ok: false,
        timeMs: 20,
        sizeBytes: 27,
        headers: { "content-type": "application/json" },
        body: '{"error":"missing token"}',
        contentType: "application/json",
      }),
      response_info: json({
        status: 401,
        message: "Unauthorized",
        headers: { "content-type": "application/json" },
        timeMs: 20,
        sizeBytes: 27,
        contentType: "application/json",
      }),
    });
    insertRequest(db, products, {
      name: "Create product",
      method: "POST",
      url: "{{baseUrl}}/post",
      params: writeRows([]),
      headers: writeRows([row("Content-Type", "application/json")]),
      body_type: "json",
      body: '{\n  // shown to shoppers\n  "name": "Mug",\n  "price": 12.5\n}',
      auth_type: "bearer_token",
      auth: json({ token: "{{token}}" }),
      auth_send: "header",
    });
    insertRequest(db, reviews, {
      name: "Upload review photo",
      method: "POST",
      url: "{{baseUrl}}/post",
      params: writeRows([]),
      headers: writeRows([]),
      body_type: "multipart_form",
      body: writeRows([
        { key: "caption", value: "Great mug", disabled: false, type: "text" },
        { key: "photo", value: "mug.jpg", disabled: false, type: "file" },
      ]),
      auth_type: "basic_auth",
      auth: json({ username: "demo", password: "demo-pass" }),
      auth_send: "header",
    });
    insertRequest(db, reviews, {
      name: "Rate product",
      method: "PUT",
      url: "{{baseUrl}}/put",
      params: writeRows([]),
      headers: writeRows([]),
      body_type: "form_url_encoded",
      body: writeRows([row("stars", "5"), row("comment", "Lovely"), row("draft", "1", true)]),
      auth_type: "api_key",
      auth: json({ key: "X-API-Key", value: "demo-key" }),
      auth_send: "header",
    });
    const orders = insertFolder(db, store, null, "Orders");
    insertRequest(db, orders, {
      name: "Cancel order",
      method: "DELETE",
      url: "{{baseUrl}}/delete?order=42",
      params: writeRows([row("order", "42")]),
      headers: writeRows([]),
      body_type: "none",
      body: "",
      auth_type: "bearer_token",
      auth: json({ token: "{{token}}" }),
      auth_send: "header",
    });

    const tools = insertProject(db, ws, "Internal Tools", "#6366f1");
    insertEnvironment(db, tools, "host", "https://example.com");
    const health = insertFolder(db, tools, null, "Health");
    insertRequest(db, health, {
      name: "Ping",
      method: "HEAD",
      url: "{{host}}/",
      params: writeRows([]),
      headers: writeRows([]),
      body_type: "none",
      body: "",
      auth_type: "",
      auth: "",
      auth_send: "",
    });
    insertRequest(db, health, {
      name: "Options",
      method: "OPTIONS",
      url: "{{host}}/",
      params: writeRows([]),
      headers: writeRows([]),
      body_type: "none",
      body: "",
      auth_type: "",
      auth: "",
      auth_send: "",
    });
  })();
  return true;
}
