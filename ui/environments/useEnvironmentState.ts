// The environments state of the workspace window: the current project's variables (enabled
// ones for the send and suggestions, all for highlighting), the user's enabled choice kept in
// local storage, and the panel's open, dirty and saving flags.
import { useCallback, useMemo, useRef, useState, type MutableRefObject } from "react";
import { browserStorage, type KeyValueStorage } from "../foundation";
import type { Environment } from "../request";
import type { Project, ProjectVariable, WorkspaceTree } from "../service";
import { sameId, toNumericId } from "../sync";
import { disabledIdsFor, readDisabledVariables, setVariableActive, writeDisabledVariables } from "./disabledVariables";
import { environmentsPayloadOf } from "./panelRows";

type Id = number | string;
export type EnvSaveShortcut = () => Promise<boolean>;
export type EnvDiscard = () => void;

export interface EnvironmentState {
  environmentsOpen: boolean;
  environmentsTabActive: boolean;
  setEnvironmentsTabActive: (active: boolean) => void;
  envDirty: boolean;
  setEnvDirty: (dirty: boolean) => void;
  envSaving: boolean;
  setEnvSaving: (saving: boolean) => void;
  pendingCloseEnv: boolean;
  setPendingCloseEnv: (pending: boolean) => void;
  envs: Environment[];
  environmentsPayload: string;
  environmentsRevision: number;
  currentProjectForEnvironments: Project | null;
  allCurrentProjectEnvironments: Environment[];
  isEnvironmentActive: (id: Id) => boolean;
  registerEnvSaveShortcut: (save: EnvSaveShortcut | null) => void;
  registerEnvDiscard: (discard: EnvDiscard | null) => void;
  openEnvironmentsManager: () => void;
  closeEnvironmentsManager: () => void;
  requestCloseEnvironmentsManager: () => void;
  handleToggleEnvironmentActive: (id: Id, active: boolean) => void;
  envDiscardRef: MutableRefObject<EnvDiscard | null>;
  envSaveShortcutRef: MutableRefObject<EnvSaveShortcut | null>;
  resetEnvironmentsState: () => void;
}

/** A project's variables in the request model's form (ids as numbers). */
export function projectVariables(project: Project | null): Environment[] {
  return toVariables(project?.environments ?? []);
}

function toVariables(list: readonly ProjectVariable[]): Environment[] {
  return list.map((v) => ({ id: toNumericId(v.id) ?? Number.NaN, name: v.name, value: v.value }));
}

export function useEnvironmentState(
  activeWorkspaceId: Id | null | undefined,
  tree: WorkspaceTree | null | undefined,
  treeIsActive: boolean,
  updatedAt: number,
  currentProjectId: Id | null | undefined,
  storage: KeyValueStorage | undefined = browserStorage(),
): EnvironmentState {
  const [disabled, setDisabled] = useState(() => readDisabledVariables(storage));
  const [environmentsOpen, setEnvironmentsOpen] = useState(false);
  const [environmentsTabActive, setEnvironmentsTabActive] = useState(false);
  const [envDirty, setEnvDirty] = useState(false);
  const [envSaving, setEnvSaving] = useState(false);
  const [pendingCloseEnv, setPendingCloseEnv] = useState(false);
  const envDiscardRef = useRef<EnvDiscard | null>(null);
  const envSaveShortcutRef = useRef<EnvSaveShortcut | null>(null);

  const currentProject = useMemo(
    () =>
      tree && currentProjectId !== null && currentProjectId !== undefined
        ? (tree.projects.find((p) => sameId(p.id, currentProjectId)) ?? null)
        : null,
    [tree, currentProjectId],
  );
  const all = useMemo(() => projectVariables(currentProject), [currentProject]);
  const disabledIds = useMemo(
    () => disabledIdsFor(disabled, activeWorkspaceId, currentProjectId),
    [disabled, activeWorkspaceId, currentProjectId],
  );
  const envs = useMemo(
    () => (disabledIds.length === 0 ? all : all.filter((v) => !disabledIds.includes(v.id))),
    [all, disabledIds],
  );
  const environmentsPayload = useMemo(
    () => (treeIsActive && currentProject ? environmentsPayloadOf(all) : ""),
    [treeIsActive, currentProject, all],
  );

  const isEnvironmentActive = useCallback(
    (id: Id) => !disabledIds.includes(toNumericId(id) ?? Number.NaN),
    [disabledIds],
  );
  const handleToggleEnvironmentActive = useCallback(
    (id: Id, active: boolean) =>
      setDisabled((record) => {
        const next = setVariableActive(record, activeWorkspaceId, currentProjectId, id, active);
        if (next !== record) writeDisabledVariables(storage, next);
        return next;
      }),
    [activeWorkspaceId, currentProjectId, storage],
  );

  const openEnvironmentsManager = useCallback(() => {
    setEnvironmentsOpen(true);
    setEnvironmentsTabActive(true);
  }, []);
  const closeEnvironmentsManager = useCallback(() => {
    setEnvironmentsOpen(false);
    setEnvironmentsTabActive(false);
  }, []);
  // The question is asked over the panel: its unsaved rows are in sight, and its save and discard
  // are the ones the answer runs (they are registered only while it is shown).
  const requestCloseEnvironmentsManager = useCallback(() => {
    if (envDirty) {
      setEnvironmentsTabActive(true);
      setPendingCloseEnv(true);
    } else closeEnvironmentsManager();
  }, [envDirty, closeEnvironmentsManager]);
  const registerEnvSaveShortcut = useCallback((save: EnvSaveShortcut | null) => {
    envSaveShortcutRef.current = save;
  }, []);
  const registerEnvDiscard = useCallback((discard: EnvDiscard | null) => {
    envDiscardRef.current = discard;
  }, []);

  return {
    environmentsOpen,
    environmentsTabActive,
    setEnvironmentsTabActive,
    envDirty,
    setEnvDirty,
    envSaving,
    setEnvSaving,
    pendingCloseEnv,
    setPendingCloseEnv,
    envs,
    environmentsPayload,
    environmentsRevision: updatedAt,
    currentProjectForEnvironments: currentProject,
    allCurrentProjectEnvironments: all,
    isEnvironmentActive,
    registerEnvSaveShortcut,
    registerEnvDiscard,
    openEnvironmentsManager,
    closeEnvironmentsManager,
    requestCloseEnvironmentsManager,
    handleToggleEnvironmentActive,
    envDiscardRef,
    envSaveShortcutRef,
    resetEnvironmentsState: closeEnvironmentsManager,
  };
}
