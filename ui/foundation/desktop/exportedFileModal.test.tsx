import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { installFakeBridge } from "../../test-support/shell/fakeBridge";
import { ExportedFileModal } from "./ExportedFileModal";

function modal(props: Partial<Parameters<typeof ExportedFileModal>[0]> = {}) {
  const onClose = vi.fn();
  render(
    <ExportedFileModal isOpen filePath="/home/u/Team-export.json" projectName="Team" onClose={onClose} {...props} />,
  );
  return onClose;
}

test("names the export, the file and the hints; Done closes", async () => {
  const onClose = modal({ entityLabel: "Collection" });
  const dialog = screen.getByRole("dialog", { name: "Collection exported" });
  expect(dialog).toHaveTextContent("Team was saved successfully.");
  expect(dialog).toHaveTextContent("/home/u/Team-export.json");
  expect(dialog).toHaveTextContent("Keep this file as a backup of your collection.");
  expect(dialog).toHaveTextContent("To restore or move it, use Import collection in the workspace toolbar.");
  expect(screen.queryByRole("button", { name: "Open folder" })).toBeNull();
  await userEvent.click(screen.getByRole("button", { name: "Done" }));
  expect(onClose).toHaveBeenCalledTimes(1);
});

test("in the shell, Open folder reveals the file and leaves the dialog open", async () => {
  const bridge = installFakeBridge({ "plugin:opener|reveal_item_in_dir": () => null });
  try {
    const onClose = modal();
    await userEvent.click(screen.getByRole("button", { name: "Open folder" }));
    await waitFor(() =>
      expect(bridge.calls).toEqual([
        { command: "plugin:opener|reveal_item_in_dir", args: { path: "/home/u/Team-export.json" } },
      ]),
    );
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole("dialog", { name: "Project exported" })).toBeInTheDocument();
  } finally {
    bridge.uninstall();
  }
});

test("Escape closes it through onClose; without a path there is no Open folder", async () => {
  const bridge = installFakeBridge({});
  try {
    const onClose = modal({ filePath: undefined });
    expect(screen.queryByRole("button", { name: "Open folder" })).toBeNull();
    await userEvent.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(1);
  } finally {
    bridge.uninstall();
  }
});
