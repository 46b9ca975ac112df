// In a tree long enough to scroll, a request dragged down to the tree's edge scrolls the tree and
// lands on the row under the pointer.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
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

const run = promisify(execFile);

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

      const window = await app.window();
      const handle = await app.locate(
        await mark(app, "drag-source", `return ${rowOf("List users")}?.querySelector('.pm-tree-drag-handle')`),
      );
      await run("xdotool", ["mousemove", "--window", window, String(handle.x), String(handle.y), "mousedown", "1"]);
      for (let step = 1; step <= 4; step++)
        await run("xdotool", [
          "mousemove",
          "--window",
          window,
          String(handle.x + 10 * step),
          String(handle.y + 5 * step),
        ]);
      await app.waitFor(`return document.body.classList.contains("pm-tree-dnd-active")`, "the drag under way");

      // Held near the tree's bottom edge, the pointer scrolls the tree to its end.
      const footer = await app.locate({ text: "QUVO Team" });
      const edge = { x: handle.x + 40, y: footer.y - 30 };
      for (let step = 1; step <= 6; step++) {
        const y = Math.round(handle.y + 20 + ((edge.y - handle.y - 20) * step) / 6);
        await run("xdotool", ["mousemove", "--window", window, String(edge.x), String(y)]);
      }
      await app.waitFor(
        `const el = document.querySelector('[data-slot="tree-scroll"]'); return el.scrollTop > 0 && el.scrollTop + el.clientHeight >= el.scrollHeight - 1`,
        "the tree scrolled to its end",
        60_000,
      );
      await treeRow(app, "Archive");
      const target = await app.locate(await mark(app, "drop-target", `return ${rowOf("Archive")}`));
      for (let step = 1; step <= 4; step++) {
        const x = Math.round(edge.x + ((target.x - edge.x) * step) / 4);
        const y = Math.round(edge.y + ((target.y - edge.y) * step) / 4);
        await run("xdotool", ["mousemove", "--window", window, String(x), String(y)]);
      }
      await app.waitFor(
        `return ${rowOf("Archive")}?.getAttribute("data-drop-over") === "true"`,
        "Archive marked as the drop target",
      );
      await run("xdotool", ["mouseup", "1"]);
      await until(
        async () => (await serviceRequest(token, seed.workspaceId, seed.requestId))?.folderId === seed.archiveId,
        { what: "the request in Archive on the service" },
      );
    } finally {
      // The display outlives the journey: a button left held would press into the next one.
      await run("xdotool", ["mouseup", "1"]).catch(() => undefined);
      await origin.stop();
    }
  },
  { timeout: 240_000 },
);
