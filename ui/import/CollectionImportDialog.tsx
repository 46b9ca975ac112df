// The "Import collection" dialog: a collection from a file, pasted text or a drop onto the
// window, checked, its inherited bearer tokens made explicit, and sent to the service as text,
// which creates the projects, folders and requests in the workspace; auth kinds it could not
// keep are named afterwards.
import { useRef, useState, type DragEvent } from "react";
import { FileJson, Upload, X } from "lucide-react";
import { Button, Modal, ModalBody, ModalFooter, Spinner, cx, errorText, isDesktopShell, toast } from "../foundation";
import { apiErrorText } from "../service";
import { useImportCollection } from "../sync";
import { fileSizeLabel, isJsonFileName, normalizeCollectionAuth, parseCollectionText } from "./collectionAuth";
import {
  UNREADABLE_DROP_MESSAGE,
  WRONG_DROP_MESSAGE,
  WRONG_FILE_MESSAGE,
  firstJsonPath,
  pickCollectionPath,
  readChosenPath,
  readDroppedCollection,
  type LoadedCollection,
} from "./collectionFiles";
import { importNotice } from "./importNotice";
import { useWindowFileDrop } from "./useWindowFileDrop";

export interface CollectionImportDialogProps {
  isOpen: boolean;
  workspaceId: number | string | null;
  workspaceName?: string | null;
  onClose: () => void;
}

type Mode = "file" | "paste";

const ORANGE = "#ff6b35";
const GREEN = "#34c759";
const RED = "#ff453a";
const RED_SOFT = "#ff6b6b";
const PLACEHOLDER = '{"info":{"name":"My Collection","_postman_id":"..."}, ...}';

const failureMessage = (error: unknown) => (error instanceof Error && error.message ? error.message : "Invalid JSON");

export function CollectionImportDialog({ isOpen, workspaceId, workspaceName, onClose }: CollectionImportDialogProps) {
  const [text, setText] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [mode, setMode] = useState<Mode>("file");
  const [fileName, setFileName] = useState<string | null>(null);
  const [sizeLabel, setSizeLabel] = useState<string | null>(null);
  const [dragActive, setDragActive] = useState(false);
  const picker = useRef<HTMLInputElement>(null);
  const importing = useImportCollection(workspaceId);
  const busy = importing.isPending;

  const reset = () => {
    setText("");
    setError(null);
    setFileName(null);
    setSizeLabel(null);
    setMode("file");
    if (picker.current) picker.current.value = "";
  };

  const close = () => {
    if (busy) return;
    reset();
    onClose();
  };

  const load = ({ name, text: loaded, size }: LoadedCollection) => {
    setFileName(name);
    setSizeLabel(fileSizeLabel(size));
    setText(loaded);
    try {
      parseCollectionText(loaded);
      setError(null);
    } catch (failure) {
      setError(failureMessage(failure));
    }
  };

  const chooseFile = async (file: File | undefined) => {
    if (!file) return;
    if (!isJsonFileName(file.name)) {
      toast.error(WRONG_FILE_MESSAGE);
      return;
    }
    load({ name: file.name, text: await file.text(), size: file.size });
  };

  const browse = async () => {
    if (!isDesktopShell()) {
      picker.current?.click();
      return;
    }
    try {
      const path = await pickCollectionPath();
      if (!path) return;
      if (!isJsonFileName(path)) {
        toast.error(WRONG_FILE_MESSAGE);
        return;
      }
      load(await readChosenPath(path));
    } catch (failure) {
      toast.error(errorText(failure));
    }
  };

  useWindowFileDrop(isOpen, setDragActive, (paths) => {
    const path = firstJsonPath(paths);
    if (!path) {
      toast.error(WRONG_DROP_MESSAGE);
      return;
    }
    readDroppedCollection(path).then(load, () => toast.error(UNREADABLE_DROP_MESSAGE));
  });

  // In the shell a drop anywhere on the window arrives as the shell's event; the page's own
  // drop on the area would load the same file twice.
  const areaDrag = (dragging: boolean) => (event: DragEvent) => {
    event.preventDefault();
    setDragActive(dragging);
  };
  const areaDrop = (event: DragEvent) => {
    event.preventDefault();
    setDragActive(false);
    if (!isDesktopShell()) void chooseFile(event.dataTransfer.files[0]);
  };

  const runImport = async () => {
    if (workspaceId === null || workspaceId === "") {
      toast.error("Select a workspace first.");
      return;
    }
    try {
      parseCollectionText(text);
      const answer = await importing.mutateAsync(normalizeCollectionAuth(text));
      toast.success("Collection imported");
      const notice = importNotice(answer);
      // Long enough to read: the dialog that could hold it closes now.
      if (notice) toast.warning(notice, { duration: 12_000 });
      reset();
      onClose();
    } catch (failure) {
      const message = apiErrorText(failure);
      setError(message);
      toast.error(message);
    }
  };

  const canImport = workspaceId !== null && workspaceId !== "" && text.trim() !== "" && !busy;

  return (
    <Modal
      isOpen={isOpen}
      onOpenChange={(open) => !open && close()}
      isBusy={busy}
      size="xl"
      aria-label="Import collection"
    >
      <ModalBody className="gap-4 pt-6">
        <div className="flex flex-col gap-1.5">
          <span
            className="w-fit rounded-full px-2 py-0.5 text-[11px] font-semibold"
            style={{ color: ORANGE, backgroundColor: `${ORANGE}1f` }}
          >
            Import collection
          </span>
          <h2 className="text-[17px] font-semibold text-pm-text">
            {workspaceName ? "Into " + workspaceName : "Import JSON"}
          </h2>
          <p className="text-xs">
            Postman v2.1 JSON sent as request body to{" "}
            <code className="font-mono text-pm-text">{"workspace/{workspace}/import"}</code>
          </p>
        </div>

        <div role="radiogroup" aria-label="Source" className="flex w-fit gap-1 rounded-lg bg-default-100 p-1">
          {(
            [
              ["file", "Upload file"],
              ["paste", "Paste JSON"],
            ] as const
          ).map(([value, label]) => (
            <button
              key={value}
              type="button"
              role="radio"
              aria-checked={mode === value}
              onClick={() => setMode(value)}
              className={cx(
                "rounded-md px-3 py-1.5 text-[13px] font-medium",
                mode === value ? "bg-pm-panel text-pm-text shadow-sm" : "text-pm-muted",
              )}
            >
              {label}
            </button>
          ))}
        </div>

        {mode === "file" ? (
          <div className="flex flex-col gap-2">
            <input
              ref={picker}
              type="file"
              accept=".json,application/json"
              className="hidden"
              data-testid="collection-file-input"
              onChange={(event) => void chooseFile(event.target.files?.[0])}
            />
            <button
              type="button"
              onClick={() => void browse()}
              onDragEnter={areaDrag(true)}
              onDragOver={areaDrag(true)}
              onDragLeave={areaDrag(false)}
              onDrop={areaDrop}
              data-drag-active={dragActive || undefined}
              className="flex flex-col items-center gap-1.5 rounded-xl border-2 border-dashed px-4 py-8 text-center"
              style={{
                borderColor: fileName ? GREEN : ORANGE,
                backgroundColor: dragActive ? `${ORANGE}1a` : undefined,
              }}
            >
              {fileName ? <FileJson size={28} color={GREEN} /> : <Upload size={28} color={ORANGE} />}
              <span className="text-sm font-medium text-pm-text">
                {fileName ? "File ready to import" : "Drop your collection here"}
              </span>
              <span className="text-xs">
                {fileName ? "Click to swap with a different file" : "or click to browse — .json files only"}
              </span>
            </button>
            {fileName && (
              <div
                className="flex items-center gap-2 rounded-lg border px-3 py-2 text-xs"
                style={{ borderColor: `${GREEN}66` }}
              >
                <FileJson size={14} color={GREEN} />
                <span className="truncate text-pm-text">{fileName}</span>
                {sizeLabel && <span className="shrink-0">{sizeLabel}</span>}
                <Button
                  isIconOnly
                  size="sm"
                  variant="light"
                  aria-label="Remove file"
                  className="ml-auto"
                  onPress={reset}
                >
                  <X size={14} />
                </Button>
              </div>
            )}
          </div>
        ) : (
          <textarea
            aria-label="Collection JSON"
            value={text}
            placeholder={PLACEHOLDER}
            spellCheck={false}
            onChange={(event) => {
              setText(event.target.value);
              setError(null);
            }}
            className="min-h-[130px] resize-y rounded-lg border border-pm-border bg-pm-input p-3 font-mono text-xs text-pm-text outline-none"
          />
        )}

        <p className="text-xs">
          Supports <strong className="text-pm-text">Postman v2.1</strong> collections. OpenAPI and Insomnia formats are
          not supported.
        </p>

        {error && (
          <div
            role="alert"
            className="rounded-lg border px-3 py-2 text-xs"
            style={{ color: RED, borderColor: `${RED_SOFT}66`, backgroundColor: `${RED_SOFT}14` }}
          >
            {error}
          </div>
        )}
      </ModalBody>
      <ModalFooter className="justify-between">
        <span className="text-xs text-pm-muted">Collection stays in your workspace</span>
        <div className="flex gap-2">
          <Button variant="light" size="sm" isDisabled={busy} onPress={close}>
            Cancel
          </Button>
          <Button
            size="sm"
            isDisabled={!canImport}
            onPress={() => void runImport()}
            startContent={busy ? <Spinner size="sm" color="current" /> : undefined}
            style={{ backgroundColor: ORANGE, color: "#fff" }}
          >
            Import
          </Button>
        </div>
      </ModalFooter>
    </Modal>
  );
}
