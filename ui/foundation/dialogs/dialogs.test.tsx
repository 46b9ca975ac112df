import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { ConfirmDialog } from "./ConfirmDialog";
import { NamePromptDialog } from "./NamePromptDialog";
import { UnsavedChangesDialog } from "./UnsavedChangesDialog";
import { ThemeProvider } from "../theme/ThemeProvider";

const enter = (init: KeyboardEventInit = {}) => fireEvent.keyDown(window, { key: "Enter", code: "Enter", ...init });

function confirmDialog(props: Partial<Parameters<typeof ConfirmDialog>[0]> = {}) {
  const onConfirm = vi.fn();
  const onOpenChange = vi.fn();
  render(
    <ConfirmDialog
      isOpen
      title="Delete request?"
      description="Gone for good."
      onConfirm={onConfirm}
      onOpenChange={onOpenChange}
      {...props}
    />,
  );
  return { onConfirm: (props.onConfirm as typeof onConfirm) ?? onConfirm, onOpenChange };
}

describe("ConfirmDialog", () => {
  test.each([
    ["Enter", { code: "Enter" }, 1],
    ["keypad Enter", { code: "NumpadEnter" }, 1],
    ["held Enter (repeat)", { repeat: true }, 0],
    ["Shift+Enter", { shiftKey: true }, 0],
    ["Ctrl+Enter", { ctrlKey: true }, 0],
  ])("%s anywhere in the window: confirms as often as expected", async (_name, init, times) => {
    const { onConfirm, onOpenChange } = confirmDialog();
    enter(init);
    await waitFor(() => expect(onConfirm).toHaveBeenCalledTimes(times));
    if (times) await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
  });

  test("a failing action keeps the dialog open", async () => {
    const onConfirm = vi.fn().mockRejectedValue(new Error("no"));
    const { onOpenChange } = confirmDialog({ onConfirm });
    await userEvent.click(screen.getByRole("button", { name: "Confirm" }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onOpenChange).not.toHaveBeenCalled();
  });

  test("while loading nothing dismisses or confirms it", async () => {
    const { onConfirm, onOpenChange } = confirmDialog({ isConfirmLoading: true });
    enter();
    await userEvent.keyboard("{Escape}");
    expect(screen.getByRole("button", { name: "Cancel" })).toBeDisabled();
    expect(onConfirm).not.toHaveBeenCalled();
    expect(onOpenChange).not.toHaveBeenCalled();
  });

  test("Escape closes when not busy; no body without a description", async () => {
    const { onOpenChange } = confirmDialog({ description: undefined });
    expect(screen.queryByText("Gone for good.")).toBeNull();
    await userEvent.keyboard("{Escape}");
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });
});

describe("NamePromptDialog", () => {
  test("a name of spaces shows the error toast and stays open; a name is submitted trimmed", async () => {
    const onSubmit = vi.fn();
    const onOpenChange = vi.fn();
    render(
      <ThemeProvider>
        <NamePromptDialog isOpen title="New folder" initialValue="  " onSubmit={onSubmit} onOpenChange={onOpenChange} />
      </ThemeProvider>,
    );
    const field = screen.getByRole("textbox", { name: "Name" });
    expect(field).toHaveFocus();
    await userEvent.type(field, "{Enter}");
    expect(await screen.findByText("Name is required")).toBeInTheDocument();
    expect(onSubmit).not.toHaveBeenCalled();
    await userEvent.type(field, " Users {Enter}");
    await waitFor(() => expect(onSubmit).toHaveBeenCalledWith("Users"));
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
  });

  test("a second Enter while the first submit runs submits nothing more", async () => {
    let finish: () => void = () => {};
    const onSubmit = vi.fn(() => new Promise<void>((done) => (finish = done)));
    const onOpenChange = vi.fn();
    render(
      <NamePromptDialog
        isOpen
        title="Duplicate request"
        initialValue="List (copy)"
        onSubmit={onSubmit}
        onOpenChange={onOpenChange}
      />,
    );
    const field = screen.getByRole("textbox");
    await userEvent.type(field, "{Enter}{Enter}");
    expect(onSubmit).toHaveBeenCalledTimes(1);
    finish();
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  test("a failed submit keeps what was typed", async () => {
    const onOpenChange = vi.fn();
    render(
      <NamePromptDialog
        isOpen
        title="Rename"
        initialValue="Old"
        onSubmit={() => Promise.reject(new Error("409"))}
        onOpenChange={onOpenChange}
      />,
    );
    await userEvent.click(screen.getByRole("button", { name: "Create" }));
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(screen.getByRole("textbox")).toHaveValue("Old");
  });
});

describe("UnsavedChangesDialog", () => {
  function unsaved(onSaveAndClose: () => boolean | Promise<boolean> = () => true) {
    const onDiscard = vi.fn();
    const onOpenChange = vi.fn();
    render(
      <UnsavedChangesDialog isOpen onSaveAndClose={onSaveAndClose} onDiscard={onDiscard} onOpenChange={onOpenChange} />,
    );
    return { onDiscard, onOpenChange };
  }

  test("Discard calls onDiscard once, then closes", async () => {
    const { onDiscard, onOpenChange } = unsaved();
    await userEvent.click(screen.getByRole("button", { name: "Discard" }));
    expect(onDiscard).toHaveBeenCalledTimes(1);
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(onDiscard.mock.invocationCallOrder[0]!).toBeLessThan(onOpenChange.mock.invocationCallOrder[0]!);
  });

  test("Escape only closes", async () => {
    const { onDiscard, onOpenChange } = unsaved();
    await userEvent.keyboard("{Escape}");
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(onDiscard).not.toHaveBeenCalled();
  });

  test.each([
    [true, 1],
    [false, 0],
  ])("Save & Close answering %s closes %i times", async (answer, times) => {
    const { onDiscard, onOpenChange } = unsaved(async () => answer);
    await userEvent.click(screen.getByRole("button", { name: "Save & Close" }));
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledTimes(times));
    expect(onDiscard).not.toHaveBeenCalled();
  });
});
