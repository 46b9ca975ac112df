import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Button, Modal, ModalBody, ModalHeader, Skeleton, cx } from ".";

test.each([
  ["the caller's rounding over the kit's", ["rounded-lg", "rounded-full"], "rounded-full"],
  ["the caller's padding over the kit's", ["px-3 py-2 text-[13px]", "px-0"], "py-2 text-[13px] px-0"],
  ["colour and size of text are kept apart", ["text-[13px] text-pm-muted", "text-pm-text"], "text-[13px] text-pm-text"],
  [
    "variants merge only with the same variant",
    ["outline-none data-focus-visible:outline-2", "outline-hidden"],
    "data-focus-visible:outline-2 outline-hidden",
  ],
  ["empty parts are skipped", ["a", false, null, undefined, "", "b"], "a b"],
] as const)("cx: %s", (_name, parts, merged) => expect(cx(...parts)).toBe(merged));

test("a skeleton takes the caller's shape", () => {
  const { container } = render(<Skeleton className="h-8 w-8 rounded-full" />);
  expect(container.firstElementChild?.className).toBe("pm-kit-skeleton h-8 w-8 rounded-full");
});

test("a busy button ignores presses and shows its spinner", async () => {
  const onPress = vi.fn();
  render(
    <Button isLoading onPress={onPress}>
      Send
    </Button>,
  );
  const button = screen.getByRole("button", { name: /Send/ });
  expect(button).toHaveAttribute("data-pending", "true");
  expect(screen.getByRole("progressbar")).toBeInTheDocument();
  await userEvent.click(button);
  expect(onPress).not.toHaveBeenCalled();
});

test.each([
  [false, 1],
  [true, 0],
])("a modal busy=%s is dismissed by Escape and the backdrop %i times each", async (isBusy, times) => {
  const onOpenChange = vi.fn();
  render(
    <Modal isOpen isBusy={isBusy} onOpenChange={onOpenChange}>
      <ModalHeader>Title</ModalHeader>
      <ModalBody>Body</ModalBody>
    </Modal>,
  );
  expect(screen.getByRole("dialog", { name: "Title" })).toBeInTheDocument();
  await userEvent.keyboard("{Escape}");
  expect(onOpenChange).toHaveBeenCalledTimes(times);
  const backdrop = document.querySelector('[data-slot="backdrop"]')!;
  fireEvent.pointerDown(backdrop);
  fireEvent.pointerUp(backdrop);
  fireEvent.click(backdrop);
  expect(onOpenChange).toHaveBeenCalledTimes(times * 2);
});
