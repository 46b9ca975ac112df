import { useCallback, useEffect, useRef } from "react";
import { Button, Modal, ModalBody, ModalFooter, ModalHeader, type KitColor } from "../kit";
import { isEnterKey } from "../keyboard/shortcuts";

export interface ConfirmDialogProps {
  isOpen: boolean;
  title: string;
  description?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  confirmColor?: KitColor;
  isConfirmLoading?: boolean;
  onOpenChange: (isOpen: boolean) => void;
  /** May complete later; a failure keeps the dialog open (the caller reports it). */
  onConfirm: () => unknown;
}

/** Asks before a destructive action; Enter anywhere in the window confirms. */
export function ConfirmDialog({
  isOpen,
  title,
  description,
  confirmLabel = "Confirm",
  cancelLabel = "Cancel",
  confirmColor = "danger",
  isConfirmLoading = false,
  onOpenChange,
  onConfirm,
}: ConfirmDialogProps) {
  const running = useRef(false);

  const confirm = useCallback(async () => {
    if (running.current) return;
    running.current = true;
    try {
      await onConfirm();
      onOpenChange(false);
    } catch {
      // The caller reports the failure inside onConfirm; the dialog stays open.
    } finally {
      running.current = false;
    }
  }, [onConfirm, onOpenChange]);

  useEffect(() => {
    if (!isOpen || isConfirmLoading) return;
    const onKey = (event: KeyboardEvent) => {
      if (!isEnterKey(event) || event.repeat || event.metaKey || event.ctrlKey || event.altKey || event.shiftKey)
        return;
      // Taken before any focused button sees it, so one press confirms exactly once.
      event.preventDefault();
      event.stopPropagation();
      void confirm();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [isOpen, isConfirmLoading, confirm]);

  return (
    <Modal
      isOpen={isOpen}
      onOpenChange={onOpenChange}
      isBusy={isConfirmLoading}
      hideCloseButton
      size="none"
      className="max-w-[400px]"
    >
      <ModalHeader>{title}</ModalHeader>
      {description && <ModalBody>{description}</ModalBody>}
      <ModalFooter>
        <Button
          size="sm"
          variant="flat"
          className="text-pm-text"
          isDisabled={isConfirmLoading}
          onPress={() => onOpenChange(false)}
        >
          {cancelLabel}
        </Button>
        <Button size="sm" color={confirmColor} isLoading={isConfirmLoading} onPress={() => void confirm()}>
          {confirmLabel}
        </Button>
      </ModalFooter>
    </Modal>
  );
}
