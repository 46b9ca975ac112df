// In a tree long enough to scroll, a request dragged down to the tree's edge scrolls the tree and
// lands on the row under the pointer.
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  mark,
  rest,
  rowOf,
  seedWorkspace,
  serviceRequest,
  startOrigin,
  treeRow,
} from "./workspace.mjs";

journey(
  "a request dragged while the tree scrolls drops on the row under the pointer",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      // Enough requests in Users that the folder Archive, below them, is out of sight.
      for (let i = 1; i <= 40; i++) {
        await rest(token, "POST", `/folder/${seed.folderId}/requests`, {
          name: `Filler ${i}`,
          method: "GET",
          url: `${origin.url}/f/${i}`,
          params: [],
          headers: [],
          body_type: "none",
          body: "",
        });
      }
      await treeRow(app, "Accounts API");
      await user.click({ text: "Accounts API" });
      await treeRow(app, "Users");
      await user.click({ text: "Users" });
      await treeRow(app, "Filler 1");

      const handle = await app.actionable(
        await mark(app, "drag-source", `return ${rowOf("List users")}?.querySelector('.pm-tree-drag-handle')`),
      );
      await user.pressAt(handle);
      for (let step = 1; step <= 4; step++)
        await user.moveTo({ ...handle, x: handle.x + 10 * step, y: handle.y + 5 * step });
      await app.waitFor(`return document.body.classList.contains("pm-tree-dnd-active")`, "the drag under way");

      // Held near the tree's bottom edge, the pointer scrolls the tree to its end.
      const footer = await app.locate({ text: "QUVO Team" });
      const edge = { ...handle, x: handle.x + 40, y: footer.y - 30 };
      for (let step = 1; step <= 6; step++)
        await user.moveTo({ ...edge, y: Math.round(handle.y + 20 + ((edge.y - handle.y - 20) * step) / 6) });
      await app.waitFor(
        `const el = document.querySelector('[data-slot="tree-scroll"]'); return el.scrollTop > 0 && el.scrollTop + el.clientHeight >= el.scrollHeight - 1`,
        "the tree scrolled to its end",
        60_000,
      );
      await treeRow(app, "Archive");
      // Mid-drag the dragged row rides under the pointer, so the target is aimed at, and its
      // drop mark is what says the pointer is over it.
      const target = await app.locate(await mark(app, "drop-target", `return ${rowOf("Archive")}`));
      for (let step = 1; step <= 4; step++)
        await user.moveTo({
          ...target,
          x: Math.round(edge.x + ((target.x - edge.x) * step) / 4),
          y: Math.round(edge.y + ((target.y - edge.y) * step) / 4),
        });
      await app.waitFor(
        `return ${rowOf("Archive")}?.getAttribute("data-drop-over") === "true"`,
        "Archive marked as the drop target",
      );
      await user.release();
      await until(
        async () => (await serviceRequest(token, seed.workspaceId, seed.requestId))?.folderId === seed.archiveId,
        { what: "the request in Archive on the service" },
      );
    } finally {
      // The display outlives the journey: a button left held would press into the next one.
      await user.release().catch(() => undefined);
      await origin.stop();
    }
  },
  { timeout: 240_000 },
);
