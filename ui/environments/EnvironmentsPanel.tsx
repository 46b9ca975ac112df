// The "Environments" panel: the project's variables listed, edited, switched on or off, added
// and deleted. Edits stay local until Save, which sends them one after another; they are kept per
// project outside the panel, so showing another tab loses none of them. What the panel does with
// its rows is its controller; this binds it to the drafts store and the service calls and draws it.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { Layers, Plus, Save, Trash2, X } from "lucide-react";
import { Button, ConfirmDialog, isEnterKey, Spinner, toast } from "../foundation";
import { VariableActionsContext, VariableInput, type Environment, type VariableActions } from "../request";
import { apiErrorText } from "../service";
import { useCreateEnvironment, useDeleteEnvironment, useUpdateEnvironment } from "../sync";
import {
  createEnvironmentsPanelController,
  given,
  rowAfterArrow,
  type EnvironmentsPanelController,
  type PanelCalls,
} from "./environmentsPanelController";
import { changeDraft, draftScope, isDraftDirty, keptDraft, usePanelDraft } from "./panelDrafts";
import { isRowChanged, type EditableVariableRow } from "./panelRows";
import type { EnvDiscard, EnvSaveShortcut } from "./useEnvironmentState";

type Id = number | string;

export interface EnvironmentsPanelProps {
  workspaceId: Id | null | undefined;
  projectId: Id | null | undefined;
  projectName?: string;
  workspaceLoading?: boolean;
  environmentsRevision: number;
  environmentsPayload: string;
  isEnvironmentActive: (id: Id) => boolean;
  onToggleEnvironmentActive: (id: Id, active: boolean) => void;
  compactHeader?: boolean;
  registerSaveShortcut?: (save: EnvSaveShortcut | null) => void;
  registerDiscard?: (discard: EnvDiscard | null) => void;
  onDirtyChange?: (dirty: boolean) => void;
  onSavingChange?: (saving: boolean) => void;
}

const GRID = { gridTemplateColumns: "20px minmax(0, 1fr) minmax(0, 1.2fr) 72px" };
const NAME_INPUT =
  "h-8 w-full rounded-md border border-transparent bg-transparent px-2 font-mono text-xs text-pm-text outline-none focus:border-pm-orange focus:bg-pm-input";
const VALUE_INPUT =
  "h-8 rounded-md border border-transparent px-2 font-mono text-xs focus-within:border-pm-orange focus-within:bg-pm-input";

export function EnvironmentsPanel({
  workspaceId,
  projectId,
  projectName,
  workspaceLoading = false,
  environmentsRevision,
  environmentsPayload,
  isEnvironmentActive,
  onToggleEnvironmentActive,
  compactHeader = false,
  registerSaveShortcut,
  registerDiscard,
  onDirtyChange,
  onSavingChange,
}: EnvironmentsPanelProps) {
  const create = useCreateEnvironment(workspaceId, projectId);
  const update = useUpdateEnvironment(workspaceId, projectId);
  const remove = useDeleteEnvironment(workspaceId, projectId);
  const calls = useRef<PanelCalls | null>(null);
  calls.current = {
    create: (body) => create.mutateAsync(body),
    update: (body) => update.mutateAsync(body),
    remove: (id) => remove.mutateAsync(id),
  };

  // The rows and the new row live in the drafts store, so they outlive the panel.
  const scope = draftScope(workspaceId, projectId);
  const { rows, adding, newName, newValue } = usePanelDraft(scope);
  const view = { workspaceId, projectId, workspaceLoading, payload: environmentsPayload };
  const controllerRef = useRef<EnvironmentsPanelController | null>(null);
  controllerRef.current ??= createEnvironmentsPanelController(
    {
      drafts: { change: changeDraft, kept: keptDraft },
      calls: () => calls.current!,
      toast: { error: (text) => void toast.error(text), success: (text) => void toast.success(text) },
      errorText: apiErrorText,
      now: () => Date.now(),
    },
    view,
  );
  const controller = controllerRef.current;
  controller.configure(view);
  const { running } = useSyncExternalStore(controller.subscribe, controller.getState);
  const [deleting, setDeleting] = useState<EditableVariableRow | null>(null);
  const nameRefs = useRef(new Map<number, HTMLInputElement>());

  useEffect(
    () => controller.load(),
    [controller, scope, workspaceId, projectId, workspaceLoading, environmentsRevision, environmentsPayload],
  );

  const saving = running || create.isPending || update.isPending;
  const dirty = isDraftDirty({ rows, adding, newName, newValue });
  const canSave = given(projectId) && dirty && !saving;

  useEffect(() => {
    onDirtyChange?.(dirty);
  }, [dirty, onDirtyChange]);
  useEffect(() => {
    onSavingChange?.(saving);
  }, [saving, onSavingChange]);

  const save = () => void controller.save();
  const canSaveRef = useRef(canSave);
  canSaveRef.current = canSave;
  // Keyed on the scope: a discard handed out is for the project then shown.
  const discard = useCallback(() => controller.discard(), [controller, scope, workspaceId, projectId]);

  useEffect(() => {
    registerSaveShortcut?.(async () => (canSaveRef.current ? controller.save() : false));
    return () => registerSaveShortcut?.(null);
  }, [registerSaveShortcut, controller]);
  useEffect(() => {
    registerDiscard?.(discard);
    return () => registerDiscard?.(null);
  }, [registerDiscard, discard]);

  const highlightRows = useMemo<Environment[]>(
    () => rows.map((row) => ({ id: row.id, name: row.name.trim(), value: row.value })),
    [rows],
  );
  const inputActions = useMemo<VariableActions>(
    () => ({
      workspaceActive: given(workspaceId),
      busy: saving,
      createVariable: () => Promise.reject(new Error("Use Save to store the variable")),
      updateVariable: () => Promise.reject(new Error("Use Save to store the variable")),
    }),
    [workspaceId, saving],
  );

  const moveFocus = (event: React.KeyboardEvent<HTMLInputElement>, index: number) => {
    const target = rowAfterArrow(rows, index, event.key);
    if (!target) return;
    event.preventDefault();
    nameRefs.current.get(target.id)?.focus();
  };

  const confirmDelete = async () => {
    if (deleting) await controller.remove(deleting);
  };

  const count = rows.length;
  const showEmpty = count === 0 && !adding;

  return (
    <VariableActionsContext.Provider value={inputActions}>
      <section
        className="flex h-full min-h-0 flex-col bg-pm-bg-2 text-pm-text"
        aria-label="Environments"
        data-environments-panel=""
      >
        <header
          className={"flex items-center gap-3 border-b border-pm-border px-4 " + (compactHeader ? "py-1.5" : "py-3")}
        >
          <Layers size={18} className="text-pm-orange" aria-hidden />
          <div className="min-w-0 flex-1">
            <h2 className="text-sm font-semibold">Environments</h2>
            {given(projectId) && (
              <p className="truncate text-xs text-pm-muted">
                {projectName || "Project"}
                {count > 0 && ` · ${count} ${count === 1 ? "variable" : "variables"}`}
              </p>
            )}
          </div>
          <Button
            size="sm"
            color="primary"
            isDisabled={!canSave}
            isLoading={saving}
            startContent={!saving && <Save size={14} aria-hidden />}
            onPress={save}
          >
            Save
          </Button>
        </header>

        {!given(projectId) && !workspaceLoading ? (
          <p className="p-6 text-center text-sm text-pm-muted">
            Open a request or select a project to manage environment variables.
          </p>
        ) : (
          <div className="min-h-0 flex-1 overflow-y-auto px-3 py-2">
            <div
              className="grid items-center gap-2 px-1 pb-1 text-[11px] font-semibold uppercase tracking-wide text-pm-muted"
              style={GRID}
            >
              <span />
              <span>Variable</span>
              <span>Current Value</span>
              <span />
            </div>
            {workspaceLoading ? (
              <div className="flex justify-center p-6">
                <Spinner size="sm" label="Loading variables" />
              </div>
            ) : showEmpty ? (
              <div className="flex flex-col items-center gap-3 p-8 text-sm text-pm-muted">
                <span>No variables yet</span>
                <Button
                  size="sm"
                  variant="flat"
                  color="primary"
                  startContent={<Plus size={14} aria-hidden />}
                  onPress={() => controller.editNewRow({ adding: true })}
                >
                  Add variable
                </Button>
              </div>
            ) : (
              <>
                {rows.map((row, index) => {
                  const active = isEnvironmentActive(row.id);
                  const changed = isRowChanged(row);
                  return (
                    <div
                      key={row.id}
                      className={
                        "group grid items-center gap-2 rounded-md px-1 py-0.5 " +
                        (changed ? "bg-pm-orange/5 " : "") +
                        (active ? "" : "opacity-40")
                      }
                      style={GRID}
                      data-variable-row={row.name}
                      data-changed={changed || undefined}
                      data-disabled={!active || undefined}
                    >
                      <button
                        type="button"
                        className="flex h-5 w-5 items-center justify-center"
                        aria-label={active ? "Disable variable" : "Enable variable"}
                        title={active ? "Active — click to disable" : "Disabled — click to enable"}
                        onClick={() => onToggleEnvironmentActive(row.id, !active)}
                      >
                        <span
                          className={
                            "h-2.5 w-2.5 rounded-full " + (active ? "bg-(--pm-success)" : "border border-pm-dim")
                          }
                        />
                      </button>
                      <input
                        ref={(el) => {
                          if (el) nameRefs.current.set(row.id, el);
                          else nameRefs.current.delete(row.id);
                        }}
                        value={row.name}
                        aria-label="Variable name"
                        placeholder="VARIABLE_NAME"
                        spellCheck={false}
                        className={NAME_INPUT}
                        onChange={(e) => controller.editRow(row.id, { name: e.target.value })}
                        onKeyDown={(e) => moveFocus(e, index)}
                      />
                      <VariableInput
                        value={row.value}
                        onChange={(value) => controller.editRow(row.id, { value })}
                        aria-label={`Value of ${row.name || "variable"}`}
                        placeholder="(empty)"
                        className={VALUE_INPUT}
                        inputClassName={
                          "h-full bg-transparent outline-none " +
                          (row.value.trim() === "" ? "italic text-pm-muted" : "")
                        }
                        deferBackendSync
                        onDeferredEnvSave={controller.applyDeferred}
                        environmentOverrides={highlightRows}
                        openPopoverOnFocus={false}
                      />
                      <div className="flex items-center justify-end gap-1 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100">
                        {changed && <span className="h-2 w-2 rounded-full bg-pm-orange" title="Unsaved" />}
                        <button
                          type="button"
                          className="rounded p-1 text-pm-muted hover:text-pm-danger"
                          aria-label="Delete variable"
                          onClick={() => setDeleting(row)}
                        >
                          <Trash2 size={14} aria-hidden />
                        </button>
                      </div>
                    </div>
                  );
                })}
                {adding ? (
                  <div className="grid items-center gap-2 px-1 py-0.5" style={GRID} data-new-variable-row="">
                    <span />
                    <input
                      autoFocus
                      value={newName}
                      aria-label="New variable name"
                      placeholder="VARIABLE_NAME"
                      spellCheck={false}
                      className={NAME_INPUT + " border-pm-border bg-pm-input"}
                      onChange={(e) => controller.editNewRow({ newName: e.target.value })}
                      onKeyDown={(e) => {
                        if (isEnterKey(e)) {
                          e.preventDefault();
                          if (canSave) save();
                        } else if (e.key === "Escape") {
                          e.preventDefault();
                          controller.closeNewRow();
                        }
                      }}
                    />
                    <VariableInput
                      value={newValue}
                      onChange={(value) => controller.editNewRow({ newValue: value })}
                      onEnter={() => {
                        if (canSave) save();
                      }}
                      aria-label="New variable value"
                      placeholder="(empty)"
                      className={VALUE_INPUT + " border-pm-border bg-pm-input"}
                      inputClassName="h-full bg-transparent outline-none"
                      deferBackendSync
                      onDeferredEnvSave={controller.applyDeferred}
                      environmentOverrides={highlightRows}
                      openPopoverOnFocus={false}
                    />
                    <div className="flex items-center justify-end gap-1">
                      <Button
                        size="sm"
                        isIconOnly
                        color="primary"
                        variant="flat"
                        aria-label="Save variable"
                        isDisabled={!canSave}
                        isLoading={saving}
                        onPress={save}
                      >
                        {!saving && <Save size={14} aria-hidden />}
                      </Button>
                      <Button size="sm" isIconOnly variant="light" aria-label="Cancel" onPress={controller.closeNewRow}>
                        <X size={14} aria-hidden />
                      </Button>
                    </div>
                  </div>
                ) : (
                  <button
                    type="button"
                    className="mt-2 flex w-full items-center justify-center gap-1.5 rounded-md border border-dashed border-pm-border py-2 text-xs text-pm-muted hover:border-pm-orange hover:text-pm-orange"
                    onClick={() => controller.editNewRow({ adding: true })}
                  >
                    <Plus size={14} aria-hidden />
                    Add variable
                  </button>
                )}
              </>
            )}
          </div>
        )}
      </section>
      <ConfirmDialog
        isOpen={deleting !== null}
        title="Delete variable"
        description={`Remove variable "${deleting?.name ?? ""}" from project ${projectName ? `"${projectName}"` : "this project"}? This cannot be undone.`}
        confirmLabel="Delete"
        cancelLabel="Cancel"
        confirmColor="danger"
        isConfirmLoading={remove.isPending}
        onOpenChange={(open) => {
          if (!open) setDeleting(null);
        }}
        onConfirm={confirmDelete}
      />
    </VariableActionsContext.Provider>
  );
}
