// A page with the collection import dialog and the Auto Request dialog for the browser tests:
// no service behind it, and a project whose requests go to this page's own server.
import "../../foundation/styles/app.css";
import { StrictMode, useState } from "react";
import { createRoot } from "react-dom/client";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { ThemeProvider } from "../../foundation";
import { AutoRequestDialog } from "../../autorequest";
import { CollectionImportDialog } from "../../import";
import { normalizeWorkspaceTree } from "../../service";

const here = window.location.origin;
const request = (id: number, name: string, url: string, order: number) => ({
  id,
  name,
  method: "GET",
  url,
  order,
  examples: [],
});
const tree = normalizeWorkspaceTree({
  id: 3,
  name: "W",
  projects: [
    {
      id: 4,
      name: "Pages",
      environments: [{ id: 1, name: "here", value: here }],
      folders: [
        {
          id: 8,
          name: "F",
          children: [],
          requests: [
            request(1, "Index", "{{here}}/index.html", 1),
            request(2, "Empty", "", 2),
            request(3, "Missing page", "{{here}}/nothing-here", 3),
          ],
        },
      ],
    },
  ],
});

function Page() {
  const params = new URLSearchParams(window.location.search);
  const [open] = useState(params.get("dialog") ?? "import");
  return open === "import" ? (
    <CollectionImportDialog isOpen workspaceId={7} workspaceName="Team" onClose={() => {}} />
  ) : (
    <AutoRequestDialog isOpen workspace={tree} workspaceId={3} environments={[]} onClose={() => {}} />
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <QueryClientProvider client={new QueryClient({ defaultOptions: { mutations: { retry: false } } })}>
      <ThemeProvider>
        <Page />
      </ThemeProvider>
    </QueryClientProvider>
  </StrictMode>,
);
