// The React binding of the tree actions: the two pending dialogs as state, whether the clipboard
// holds an item, and the controller made once, reading the latest input at every call.
import { useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import {
  hasClipboardItem,
  namePromptConfig,
  subscribeClipboard,
  type NamePromptTarget,
  type TreeDeleteIntent,
} from "../tree";
import { createTreeActionsController, type TreeActionsDeps, type TreeActionsInput } from "./treeActionsController";

export { TREE_RENAME_EVENT } from "./treeActionsController";
export type { TreeActionsInput } from "./treeActionsController";

export function useTreeActions(input: TreeActionsInput) {
  const { workspace } = input;
  const [namePromptTarget, setNamePromptTarget] = useState<NamePromptTarget | null>(null);
  const [treeDeleteIntent, setTreeDeleteIntent] = useState<TreeDeleteIntent | null>(null);
  const canPasteTree = useSyncExternalStore(subscribeClipboard, hasClipboardItem, hasClipboardItem);

  const deps = useRef<TreeActionsDeps>({ ...input, setNamePromptTarget, setTreeDeleteIntent });
  useLayoutEffect(() => {
    deps.current = { ...input, setNamePromptTarget, setTreeDeleteIntent };
  });
  const controller = useMemo(() => createTreeActionsController(() => deps.current), []);

  // A name dialog whose item left the tree has nothing to name.
  useEffect(() => {
    if (!workspace) setNamePromptTarget((target) => (target && target.kind !== "project" ? null : target));
  }, [workspace]);

  // The duplicates are submitted from the same dialog: while one runs, a second Enter must not
  // make a second copy.
  const namePromptSubmitPending =
    input.createProject.isPending ||
    input.createFolderM.isPending ||
    input.createChildM.isPending ||
    input.createExampleM.isPending ||
    input.createRequestM.isPending ||
    input.duplicateRequestM.isPending ||
    input.duplicateExampleM.isPending;

  return {
    namePromptTarget,
    setNamePromptTarget,
    namePromptConfig: namePromptConfig(namePromptTarget, workspace),
    namePromptSubmitPending,
    treeDeleteIntent,
    setTreeDeleteIntent,
    canPasteTree,
    ...controller,
    duplicateRequestM: input.duplicateRequestM,
    duplicateExampleM: input.duplicateExampleM,
  };
}

export type TreeActions = ReturnType<typeof useTreeActions>;
