import { useEffect, useRef, useState, type FormEvent } from "react";
import { Button, Modal, ModalBody, ModalFooter, ModalHeader, TextField, toast } from "../kit";

export interface NamePromptDialogProps {
  isOpen: boolean;
  title: string;
  description?: string;
  initialValue?: string;
  placeholder?: string;
  submitLabel?: string;
  cancelLabel?: string;
  isSubmitting?: boolean;
  onOpenChange: (isOpen: boolean) => void;
  /** Called with the trimmed name; may complete later; a failure keeps the dialog open. */
  onSubmit: (name: string) => unknown;
}

/** Asks for one name (create, rename); Enter in the field submits. */
export function NamePromptDialog({
  isOpen,
  title,
  description,
  initialValue = "",
  placeholder = "Name",
  submitLabel = "Create",
  cancelLabel = "Cancel",
  isSubmitting = false,
  onOpenChange,
  onSubmit,
}: NamePromptDialogProps) {
  const [value, setValue] = useState(initialValue);
  // A second Enter can arrive before the caller's pending state is drawn: one submit at a time.
  const inFlight = useRef(false);

  useEffect(() => {
    if (isOpen) setValue(initialValue);
  }, [isOpen, initialValue]);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (isSubmitting || inFlight.current) return;
    const name = value.trim();
    if (!name) {
      toast.error("Name is required");
      return;
    }
    inFlight.current = true;
    try {
      await onSubmit(name);
      onOpenChange(false);
    } catch {
      // The caller reports the failure; what was typed stays.
    } finally {
      inFlight.current = false;
    }
  };

  return (
    <Modal
      isOpen={isOpen}
      onOpenChange={onOpenChange}
      isBusy={isSubmitting}
      hideCloseButton
      size="none"
      className="max-w-[420px]"
    >
      <form onSubmit={submit} className="flex min-h-0 flex-col">
        <ModalHeader>{title}</ModalHeader>
        <ModalBody>
          {description && <p>{description}</p>}
          <TextField
            aria-label={placeholder}
            placeholder={placeholder}
            value={value}
            onChange={setValue}
            isDisabled={isSubmitting}
            autoFocus
            size="sm"
            variant="bordered"
            wrapperClassName="h-10 text-[13px]"
          />
        </ModalBody>
        <ModalFooter>
          <Button
            size="sm"
            variant="flat"
            className="text-pm-text"
            isDisabled={isSubmitting}
            onPress={() => onOpenChange(false)}
          >
            {cancelLabel}
          </Button>
          <Button size="sm" color="primary" type="submit" className="font-medium" isLoading={isSubmitting}>
            {submitLabel}
          </Button>
        </ModalFooter>
      </form>
    </Modal>
  );
}
