import { render, screen } from "@testing-library/react";
import { toast } from "../kit";
import { DIALOG_LOAD_FAILED, loadWhenOpened } from "./loadWhenOpened";

interface Props {
  isOpen: boolean;
  label: string;
}

function FakeDialog({ isOpen, label }: Props) {
  return <div data-testid="dialog">{`${label} ${isOpen ? "open" : "closed"}`}</div>;
}

describe("a dialog loaded when first opened", () => {
  test("loads once on the first opening, shows then, and stays mounted when closed", async () => {
    const load = vi.fn(() => Promise.resolve(FakeDialog));
    const Dialog = loadWhenOpened(load);

    const view = render(<Dialog isOpen={false} label="Settings" />);
    expect(load).not.toHaveBeenCalled();
    expect(screen.queryByTestId("dialog")).toBeNull();

    view.rerender(<Dialog isOpen label="Settings" />);
    expect(await screen.findByText("Settings open")).toBeInTheDocument();
    view.rerender(<Dialog isOpen={false} label="Settings" />);
    expect(screen.getByText("Settings closed")).toBeInTheDocument();
    view.rerender(<Dialog isOpen label="Settings" />);
    expect(screen.getByText("Settings open")).toBeInTheDocument();
    view.unmount();

    // Once loaded, a new mount draws at once.
    render(<Dialog isOpen={false} label="Again" />);
    expect(screen.getByText("Again closed")).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(1);
  });

  test("a failed load says so, and the next opening tries again", async () => {
    const error = vi.spyOn(toast, "error").mockImplementation(() => 0);
    const load = vi
      .fn<() => Promise<typeof FakeDialog>>()
      .mockRejectedValueOnce(new Error("chunk missing"))
      .mockResolvedValue(FakeDialog);
    const Dialog = loadWhenOpened(load);

    const view = render(<Dialog isOpen label="Import" />);
    await vi.waitFor(() =>
      expect(error).toHaveBeenCalledWith(DIALOG_LOAD_FAILED, { description: "Error: chunk missing" }),
    );
    expect(screen.queryByTestId("dialog")).toBeNull();

    view.rerender(<Dialog isOpen={false} label="Import" />);
    view.rerender(<Dialog isOpen label="Import" />);
    expect(await screen.findByText("Import open")).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(2);
    error.mockRestore();
  });
});
