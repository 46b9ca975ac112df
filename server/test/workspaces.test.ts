import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type TestService, broadcastsSince, call, lastSeq, signIn, startTestService } from "./harness.ts";

let service: TestService;
let owner: { token: string; mobile: string; id: number };
let guest: { token: string; mobile: string; id: number };
let stranger: { token: string; mobile: string; id: number };

beforeAll(async () => {
  service = await startTestService();
  owner = await signIn(service);
  guest = await signIn(service);
  stranger = await signIn(service);
});
afterAll(() => service.stop());

const newWorkspace = async (name = "Team") =>
  (await call(service, "POST", "/workspaces", { token: owner.token, body: { name } })).body.data;

describe("workspaces", () => {
  it("creates, lists, renames and deletes, each change announced on its channel", async () => {
    const seq = await lastSeq(service);
    const created = await call(service, "POST", "/workspaces", {
      token: owner.token,
      body: { name: "  Payments Team " },
    });
    expect(created.status).toBe(201);
    const ws = created.body.data;
    expect(ws).toMatchObject({
      id: expect.any(Number),
      name: "Payments Team",
      slug: "payments-team",
      created_at: expect.any(String),
    });

    const list = await call(service, "GET", "/workspaces", { token: owner.token });
    expect(list.body.data.workspaces).toContainEqual({
      id: ws.id,
      slug: ws.slug,
      name: ws.name,
      created_at: ws.created_at,
    });
    expect(list.body.data.invited_workspaces).toEqual([]);

    const tree = await call(service, "GET", `/workspaces/${ws.id}`, { token: owner.token });
    expect(tree.body.data).toMatchObject({ id: ws.id, name: "Payments Team", projects: [], environments: [] });

    expect(
      (await call(service, "PATCH", `/workspaces/${ws.id}`, { token: owner.token, body: { name: "Billing" } })).body
        .data,
    ).toMatchObject({ name: "Billing", slug: "billing" });
    expect((await call(service, "DELETE", `/workspaces/${ws.id}`, { token: owner.token })).status).toBe(200);
    expect((await call(service, "GET", `/workspaces/${ws.id}`, { token: owner.token })).status).toBe(404);

    const events = await broadcastsSince(service, seq);
    expect(events.map((e) => [e.channel, e.event])).toEqual([
      [`private-workspace.${ws.id}`, "workspace.created"],
      [`private-workspace.${ws.id}`, "workspace.updated"],
      [`private-workspace.${ws.id}`, "workspace.deleted"],
    ]);
    expect(events[1].payload.workspace).toMatchObject({ id: ws.id, name: "Billing", slug: "billing" });
    expect(events[2].payload).toEqual({ workspace: { id: ws.id }, id: ws.id });
  });

  it("hides another member's workspace (404) and reserves renaming and deleting to its owner (403)", async () => {
    const ws = await newWorkspace();
    const seq = await lastSeq(service);
    const cases: [string, string, string, object | undefined, number][] = [
      ["stranger reads", "GET", `/workspaces/${ws.id}`, undefined, 404],
      ["stranger renames", "PATCH", `/workspaces/${ws.id}`, { name: "Mine" }, 404],
      ["stranger deletes", "DELETE", `/workspaces/${ws.id}`, undefined, 404],
      ["stranger adds a project", "POST", `/workspace/${ws.id}/projects`, { name: "P" }, 404],
      ["stranger imports", "POST", `/workspace/${ws.id}/import`, { item: [] }, 404],
      ["stranger lists invitations", "GET", `/workspace/${ws.id}/invitations`, undefined, 404],
    ];
    for (const [name, method, path, body, status] of cases) {
      expect((await call(service, method, path, { token: stranger.token, body })).status, name).toBe(status);
    }
    expect(await broadcastsSince(service, seq)).toEqual([]);
  });
});

describe("invitations", () => {
  it("takes an invited number through accept, membership and revocation", async () => {
    const ws = await newWorkspace("Shared");
    const invite = await call(service, "POST", `/workspace/${ws.id}/invitations`, {
      token: owner.token,
      body: { mobile: guest.mobile },
    });
    expect(invite.status).toBe(201);
    expect(invite.body.data).toMatchObject({ status: "pending", user: { mobile: guest.mobile } });

    const sent = await call(service, "GET", `/workspace/${ws.id}/invitations`, { token: owner.token });
    expect(sent.body.data).toEqual([
      {
        id: invite.body.data.id,
        workspace_id: ws.id,
        status: "pending",
        created_at: expect.any(String),
        user: { name: "", mobile: guest.mobile },
      },
    ]);

    const mine = await call(service, "GET", "/invitations", { token: guest.token });
    expect(mine.body.data).toContainEqual({
      id: invite.body.data.id,
      workspace_id: ws.id,
      workspace: "Shared",
      status: "pending",
      created_at: expect.any(String),
    });
    expect((await call(service, "GET", `/workspaces/${ws.id}`, { token: guest.token })).status).toBe(404);

    // Only the addressee answers, and only once.
    expect(
      (
        await call(service, "PATCH", `/invitations/${invite.body.data.id}`, {
          token: stranger.token,
          body: { status: "accepted" },
        })
      ).status,
    ).toBe(404);
    expect(
      (
        await call(service, "PATCH", `/invitations/${invite.body.data.id}`, {
          token: guest.token,
          body: { status: "maybe" },
        })
      ).status,
    ).toBe(422);
    expect(
      (
        await call(service, "PATCH", `/invitations/${invite.body.data.id}`, {
          token: guest.token,
          body: { status: "accepted" },
        })
      ).body.data.status,
    ).toBe("accepted");
    expect(
      (
        await call(service, "PATCH", `/invitations/${invite.body.data.id}`, {
          token: guest.token,
          body: { status: "rejected" },
        })
      ).status,
    ).toBe(422);

    const list = await call(service, "GET", "/workspaces", { token: guest.token });
    expect(list.body.data.invited_workspaces.map((w: { id: number }) => w.id)).toContain(ws.id);
    expect((await call(service, "GET", `/workspaces/${ws.id}`, { token: guest.token })).status).toBe(200);
    expect(
      (
        await call(service, "POST", `/workspace/${ws.id}/projects`, {
          token: guest.token,
          body: { name: "Guest project" },
        })
      ).status,
    ).toBe(201);
    // A member is not the owner.
    expect(
      (await call(service, "PATCH", `/workspaces/${ws.id}`, { token: guest.token, body: { name: "Taken" } })).status,
    ).toBe(403);
    expect(
      (
        await call(service, "POST", `/workspace/${ws.id}/invitations`, {
          token: guest.token,
          body: { mobile: stranger.mobile },
        })
      ).status,
    ).toBe(403);

    expect(
      (await call(service, "DELETE", `/workspace/${ws.id}/invitations/${invite.body.data.id}`, { token: owner.token }))
        .status,
    ).toBe(200);
    expect((await call(service, "GET", `/workspaces/${ws.id}`, { token: guest.token })).status).toBe(404);
  });

  it.each([
    ["the owner's own number", () => owner.mobile, "You are already in this workspace."],
    ["a number with a pending invitation", () => guest.mobile, "This number has a pending invitation."],
    ["no number", () => "", "Enter a valid mobile number."],
  ])("refuses to invite %s", async (_name, mobile, message) => {
    const ws = await newWorkspace();
    await call(service, "POST", `/workspace/${ws.id}/invitations`, {
      token: owner.token,
      body: { mobile: guest.mobile },
    });
    const answer = await call(service, "POST", `/workspace/${ws.id}/invitations`, {
      token: owner.token,
      body: { mobile: mobile() },
    });
    expect(answer.status).toBe(422);
    expect(answer.body.errors.mobile).toEqual([message]);
  });
});
