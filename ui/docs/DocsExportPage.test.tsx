import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter, Route, Routes } from "react-router";
import { toast } from "../foundation";
import { installFakeBridge } from "../test-support/foundation";
import { normalizeWorkspaceTree, workspaceTreeKey } from "../service";
import { DocsExportPage } from "./DocsExportPage";

const tree = normalizeWorkspaceTree({
  id: 7,
  name: "W",
  projects: [
    {
      id: 1,
      name: "Billing API",
      color: "",
      environments: [{ id: 1, name: "host", value: "https://b.test" }],
      folders: [
        {
          id: 1,
          name: "Users",
          requests: [{ id: 1, name: "List users", method: "get", url: "{{host}}/users", auth_type: "bearer" }],
        },
      ],
    },
    { id: 2, name: "empty", color: "#3b82f6", folders: [] },
  ],
});

function renderPage() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  client.setQueryData(workspaceTreeKey(7), tree);
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={["/", "/export-docs?workspace=7"]} initialIndex={1}>
        <Routes>
          <Route path="/" element={<p>workspace window</p>} />
          <Route path="/export-docs" element={<DocsExportPage />} />
        </Routes>
      </MemoryRouter>
    </QueryClientProvider>,
  );
  return userEvent.setup({ delay: null });
}

const button = (name: string) => screen.getByRole("button", { name });

describe("DocsExportPage", () => {
  it("takes a project's name on every pick, exports through the save dialog and starts again", async () => {
    let chosen: string | null = null;
    const writes: { path: string; contents: string }[] = [];
    const bridge = installFakeBridge({
      "plugin:dialog|save": () => chosen,
      "plugin:fs|write_text_file": (args) => void writes.push(args as { path: string; contents: string }),
    });
    onTestFinished(() => bridge.uninstall());
    const success = vi.spyOn(toast, "success");
    const user = renderPage();

    expect(button("Next")).toBeDisabled();
    expect(screen.getByText("1 folder")).toBeInTheDocument();
    expect(screen.getByText("1 endpoint")).toBeInTheDocument();
    expect(screen.getByText("0 endpoints")).toBeInTheDocument();
    await user.click(screen.getByText("Billing API"));
    await user.click(button("Next"));
    const name = screen.getByLabelText("Project Name");
    expect(name).toHaveValue("Billing API");
    expect(screen.getByLabelText("Logo letter")).toHaveValue("B");
    await user.clear(name);
    await user.type(name, "   ");
    expect(button("Next")).toBeDisabled();
    await user.clear(name);
    await user.type(name, "Other");
    await user.click(screen.getByRole("button", { name: /Select Project/ }));
    await user.click(screen.getByText("Billing API"));
    await user.click(button("Next"));
    expect(screen.getByLabelText("Project Name")).toHaveValue("Billing API");
    await user.click(button("Next"));

    expect(screen.getByText("billing-api.html")).toBeInTheDocument();
    expect(screen.getAllByTestId("docs-sample").map((row) => row.textContent)).toEqual(["GET{{host}}/usersList users"]);
    await user.click(button("Generate Document"));
    await waitFor(() => expect(bridge.commands()).toEqual(["plugin:dialog|save"]));
    expect(bridge.calls[0]!.args).toEqual({
      defaultPath: "billing-api-docs.html",
      filters: [{ name: "HTML", extensions: ["html"] }],
    });
    expect(success).not.toHaveBeenCalled();
    await waitFor(() => expect(button("Generate Document")).toBeEnabled());

    chosen = "/home/u/billing-api-docs.html";
    await user.click(button("Generate Document"));
    await screen.findByText("Document Fully Generated");
    expect(success).toHaveBeenCalledWith("Document generated successfully!");
    expect(screen.getByText("Saved to")).toBeInTheDocument();
    expect(screen.getByTestId("docs-saved-path")).toHaveTextContent(chosen);
    expect(writes).toHaveLength(1);
    expect(writes[0]!.path).toBe(chosen);
    expect(writes[0]!.contents).toMatch(
      /^<!DOCTYPE html>[\s\S]*<title id="page-title">Billing API API Explorer<\/title>/,
    );

    await user.click(button("Export Another"));
    expect(button("Next")).toBeDisabled();
    expect(screen.queryByRole("button", { pressed: true })).toBeNull();
    await user.click(screen.getByText("empty"));
    await user.click(button("Next"));
    expect(screen.getByLabelText("Tagline")).toHaveValue("REST API v1.0");
    await user.click(button("Back"));
    expect(screen.getByText("workspace window")).toBeInTheDocument();
  }, 60_000);

  it("reports a failed save and stays on the preview", async () => {
    const bridge = installFakeBridge({
      "plugin:dialog|save": () => "/x.html",
      "plugin:fs|write_text_file": () => {
        throw "fs.write_text_file not allowed by ACL";
      },
    });
    onTestFinished(() => bridge.uninstall());
    const failure = vi.spyOn(toast, "error");
    const user = renderPage();
    await user.click(screen.getByText("Billing API"));
    await user.click(button("Next"));
    await user.click(button("Next"));
    await user.click(button("Generate Document"));
    await waitFor(() => expect(failure).toHaveBeenCalledWith("Failed to export document"));
    expect(button("Generate Document")).toBeEnabled();
    expect(screen.getByText("Preview & Export")).toBeInTheDocument();
  }, 30_000);

  it("reads only image files as the logo", async () => {
    const user = renderPage();
    await user.click(screen.getByText("Billing API"));
    await user.click(button("Next"));
    const chooser = screen.getByTestId("logo-file");
    // The chooser's filter can be bypassed (all files): the reader checks the type itself.
    await userEvent
      .setup({ applyAccept: false, delay: null })
      .upload(chooser, new File(["plain"], "notes.txt", { type: "text/plain" }));
    await new Promise((settle) => setTimeout(settle, 50));
    expect(screen.queryByAltText("Logo preview")).toBeNull();
    await user.upload(chooser, new File(["<svg/>"], "logo.svg", { type: "image/svg+xml" }));
    expect(await screen.findByAltText("Logo preview")).toHaveAttribute(
      "src",
      expect.stringMatching(/^data:image\/svg\+xml;base64,/),
    );
    await user.click(button("Remove logo"));
    expect(screen.getByLabelText("Logo letter")).toBeInTheDocument();
  }, 30_000);
});
