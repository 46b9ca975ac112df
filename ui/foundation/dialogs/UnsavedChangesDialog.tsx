import { useRef } from "react";
import { Button, Modal, ModalBody, ModalFooter, ModalHeader } from "../kit";

export interface UnsavedChangesDialogProps {
  isOpen: boolean;
  title?: string;
  description?: string;
  isSaving?: boolean;
  /** What the save does after saving: closing by default. */
  saveLabel?: string;
  onOpenChange: (isOpen: boolean) => void;
  /** May complete later; false (or a failure) keeps the dialog open. */
  onSaveAndClose: () => boolean | void | Promise<boolean | void>;
  onDiscard: () => void;
}

/** Asks what to do with unsaved changes: Cancel, Discard or save ("Save & Close" unless told). */
export function UnsavedChangesDialog({
  isOpen,
  title = "Unsaved changes",
  description = "This tab has changes that have not been saved. Save before closing?",
  isSaving = false,
  saveLabel = "Save & Close",
  onOpenChange,
  onSaveAndClose,
  onDiscard,
}: UnsavedChangesDialogProps) {
  const discardMark = useRef(false);

  const close = () => {
    if (discardMark.current) {
      discardMark.current = false;
      onDiscard();
    }
    onOpenChange(false);
  };

  const discard = () => {
    discardMark.current = true;
    close();
  };

  const saveAndClose = async () => {
    try {
      if ((await onSaveAndClose()) !== false) close();
    } catch {
      // The caller reports the failure; the dialog stays open.
    }
  };

  return (
    <Modal
      isOpen={isOpen}
      onOpenChange={(open) => !open && close()}
      isBusy={isSaving}
      hideCloseButton
      size="none"
      className="max-w-[420px]"
    >
      <ModalHeader>{title}</ModalHeader>
      <ModalBody>{description}</ModalBody>
      <ModalFooter>
        <Button size="sm" variant="flat" className="text-pm-text" isDisabled={isSaving} onPress={close}>
          Cancel
        </Button>
        <Button size="sm" variant="bordered" isDisabled={isSaving} onPress={discard}>
          Discard
        </Button>
        <Button size="sm" color="primary" isLoading={isSaving} onPress={() => void saveAndClose()}>
          {saveLabel}
        </Button>
      </ModalFooter>
    </Modal>
  );
}
