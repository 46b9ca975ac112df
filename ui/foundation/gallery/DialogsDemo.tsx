// The gallery's dialogs, each opened from a button, with a slow submit to show the busy state.
import { useState } from "react";
import { Button } from "../kit";
import { ConfirmDialog } from "../dialogs/ConfirmDialog";
import { NamePromptDialog } from "../dialogs/NamePromptDialog";
import { UnsavedChangesDialog } from "../dialogs/UnsavedChangesDialog";

export function DialogsDemo() {
  const [open, setOpen] = useState<"confirm" | "name" | "unsaved" | null>(null);
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState("");
  const close = (isOpen: boolean) => !isOpen && setOpen(null);
  const slowly = (text: string) => async () => {
    setBusy(true);
    await new Promise((ok) => setTimeout(ok, 600));
    setBusy(false);
    setResult(text);
  };
  return (
    <div className="flex flex-wrap items-center gap-2">
      <Button size="sm" color="danger" variant="flat" onPress={() => setOpen("confirm")}>
        Delete request…
      </Button>
      <Button size="sm" variant="flat" onPress={() => setOpen("name")}>
        New folder…
      </Button>
      <Button size="sm" variant="flat" onPress={() => setOpen("unsaved")}>
        Close tab…
      </Button>
      <span data-testid="dialog-result" className="text-xs text-pm-muted">
        {result}
      </span>
      <ConfirmDialog
        isOpen={open === "confirm"}
        title="Delete request?"
        description="“List users” and its examples will be deleted. This cannot be undone."
        confirmLabel="Delete"
        isConfirmLoading={busy}
        onOpenChange={close}
        onConfirm={() => setResult("Confirmed")}
      />
      <NamePromptDialog
        isOpen={open === "name"}
        title="New folder"
        description="Folders group the requests of a project."
        placeholder="Folder name"
        isSubmitting={busy}
        onOpenChange={close}
        onSubmit={(name) => slowly(`Created ${name}`)()}
      />
      <UnsavedChangesDialog
        isOpen={open === "unsaved"}
        isSaving={busy}
        onOpenChange={close}
        onSaveAndClose={slowly("Saved")}
        onDiscard={() => setResult("Discarded")}
      />
    </div>
  );
}
