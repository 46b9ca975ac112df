import { fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Button, Modal, ModalBody, ModalHeader } from ".";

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
