import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { SHELL_EVENTS, ThemeProvider, toast } from "../foundation";
import { installFakeBridge, type FakeBridge } from "../test-support/foundation";
import { CollectionImportDialog } from "./CollectionImportDialog";

/** The dialog under a toggle, as the window hosts it. */
function Host({ workspaceId = 7 as number | null }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button onClick={() => setOpen(true)}>reopen</button>
      <CollectionImportDialog
        isOpen={open}
        workspaceId={workspaceId}
        workspaceName="Team"
        onClose={() => setOpen(false)}
      />
    </>
  );
}

function renderDialog(workspaceId: number | null = 7) {
  const client = new QueryClient({ defaultOptions: { mutations: { retry: false } } });
  return render(
    <QueryClientProvider client={client}>
      <ThemeProvider>
        <Host workspaceId={workspaceId} />
      </ThemeProvider>
    </QueryClientProvider>,
  );
}

const importButton = () => screen.getByRole("button", { name: "Import" });
const errorBox = () => screen.queryByRole("alert");
const fileInput = () => screen.getByTestId("collection-file-input") as HTMLInputElement;
const chooseFile = (file: File) => fireEvent.change(fileInput(), { target: { files: [file] } });

let bridge: FakeBridge | null = null;
afterEach(() => {
  bridge?.uninstall();
  bridge = null;
});

describe("CollectionImportDialog", () => {
  it("shows the workspace and validates a loaded file at once, keeping a blank one un-importable", async () => {
    renderDialog();
    expect(screen.getByText("Into Team")).toBeInTheDocument();
    chooseFile(new File(["  \n"], "blank.json", { type: "application/json" }));
    await waitFor(() => expect(errorBox()).toHaveTextContent("Paste or upload a JSON collection first."));
    expect(importButton()).toBeDisabled();

    chooseFile(new File(["{ broken"], "broken.json"));
    expect(await screen.findByText("broken.json")).toBeInTheDocument();
    expect(screen.getByText("File ready to import")).toBeInTheDocument();
    expect(errorBox()?.textContent).toMatch(/JSON/);
    expect(errorBox()).not.toHaveTextContent("Paste or upload");
    expect(importButton()).toBeEnabled(); // invalid text stays loaded and importable
  });

  it("refuses a file that is not .json and labels the size of one that is", async () => {
    renderDialog();
    chooseFile(new File(["{}"], "notes.txt"));
    expect(await screen.findByText("Please choose a .json file.")).toBeInTheDocument();
    expect(screen.getByText("Drop your collection here")).toBeInTheDocument();
    chooseFile(new File(["x".repeat(12_595)], "big.JSON"));
    expect(await screen.findByText("12.3 KB")).toBeInTheDocument();
  });

  it("checks pasted text only on Import, and starts clean after a close", async () => {
    renderDialog();
    await userEvent.click(screen.getByRole("radio", { name: "Paste JSON" }));
    await userEvent.type(screen.getByRole("textbox", { name: "Collection JSON" }), "42");
    expect(errorBox()).toBeNull();
    await userEvent.click(importButton());
    expect(errorBox()).toHaveTextContent("Collection must be a JSON object.");

    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await userEvent.click(screen.getByRole("button", { name: "reopen" }));
    expect(screen.getByRole("radio", { name: "Upload file" })).toHaveAttribute("aria-checked", "true");
    expect(errorBox()).toBeNull();
    await userEvent.click(screen.getByRole("radio", { name: "Paste JSON" }));
    expect(screen.getByRole("textbox", { name: "Collection JSON" })).toHaveValue("");
  });

  it("keeps Import disabled without a workspace", async () => {
    renderDialog(null);
    await userEvent.click(screen.getByRole("radio", { name: "Paste JSON" }));
    await userEvent.type(screen.getByRole("textbox", { name: "Collection JSON" }), "{{}");
    expect(importButton()).toBeDisabled();
  });

  it("in the shell, loads the first .json path dropped on the window and listens only while open", async () => {
    const files: Record<string, string> = { "/home/u/Collection.JSON": '{"info":{"name":"C"},"item":[]}' };
    bridge = installFakeBridge({
      "plugin:fs|read_text_file": ({ path }) => {
        const text = files[String(path)];
        if (text === undefined) throw "fs.read_text_file not allowed by ACL";
        return text;
      },
    });
    renderDialog();
    await waitFor(() => expect(bridge!.listenerCount(SHELL_EVENTS.dragDrop)).toBe(1));

    await act(() => bridge!.emitEvent(SHELL_EVENTS.dragDrop, { type: "drop", paths: ["/tmp/a.png"] }));
    expect(await screen.findByText("Please drop a .json file.")).toBeInTheDocument();
    await act(() => bridge!.emitEvent(SHELL_EVENTS.dragDrop, { type: "drop", paths: ["/etc/secret.json"] }));
    expect(await screen.findByText("Could not read the dropped file.")).toBeInTheDocument();

    await act(() => bridge!.emitEvent(SHELL_EVENTS.dragDrop, { type: "enter", paths: [] }));
    expect(screen.getByText("Drop your collection here").closest("button")).toHaveAttribute("data-drag-active");
    await act(() =>
      bridge!.emitEvent(SHELL_EVENTS.dragDrop, { type: "drop", paths: ["/tmp/b.txt", "/home/u/Collection.JSON"] }),
    );
    expect(await screen.findByText("Collection.JSON")).toBeInTheDocument();
    expect(screen.getByText("File ready to import").closest("button")).not.toHaveAttribute("data-drag-active");
    expect(errorBox()).toBeNull();

    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(bridge!.listenerCount(SHELL_EVENTS.dragDrop)).toBe(0));
  });

  it("in the shell, picks the file through the open dialog and reads it there", async () => {
    const picks = ["/home/u/notes.txt", "/home/u/Team.json"];
    bridge = installFakeBridge({
      "plugin:dialog|open": () => picks.shift() ?? null,
      "plugin:fs|read_text_file": () => '{"info":{"name":"T"},"item":[]}',
    });
    const errors = vi.spyOn(toast, "error");
    renderDialog();
    const area = screen.getByText("Drop your collection here").closest("button")!;
    await userEvent.click(area);
    await waitFor(() => expect(errors).toHaveBeenCalledWith("Please choose a .json file."));
    await userEvent.click(area);
    expect(await screen.findByText("Team.json")).toBeInTheDocument();
    expect(screen.getByText("0.0 KB")).toBeInTheDocument();
    expect(bridge.calls.filter((c) => c.command === "plugin:fs|read_text_file").map((c) => c.args.path)).toEqual([
      "/home/u/Team.json",
    ]);
    await userEvent.click(area); // dismissed: nothing changes
    expect(screen.getByText("Team.json")).toBeInTheDocument();
    errors.mockRestore();
  });
});
