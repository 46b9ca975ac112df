// The Auto Request dialog: every saved request of one project sent in order, each outcome kept
// per workspace and project, and each answered response saved as an example of its request.
// It stays mounted with the window, so a run goes on (and its rows stay) while it is closed.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { Zap } from "lucide-react";
import { ProgressBar as AriaProgressBar } from "react-aria-components";
import {
  Button,
  ListBoxItem,
  Modal,
  ModalBody,
  ModalFooter,
  Select,
  browserStorage,
  cx,
  loadedAppSettingsSnapshot,
  toast,
  type Key,
} from "../foundation";
import {
  draftFromRequest,
  examplePayloadFromDraft,
  methodClass,
  type Environment,
  type ResponseSnapshot,
} from "../request";
import type { WorkspaceTree } from "../service";
import { useCreateExample } from "../sync";
import { enabledVariablesOfProject } from "./projectVariables";
import {
  readAutoRequestHistory,
  rowsFromHistory,
  runProgress,
  writeAutoRequestHistory,
  type AutoRequestRow,
  type AutoRequestStatus,
} from "./rows";
import { patchRows, runAutoRequestProject } from "./runProject";
import { runAutoRequestTarget } from "./runTarget";
import { autoRequestTargets, type AutoRequestTarget } from "./targets";

export interface AutoRequestDialogProps {
  isOpen: boolean;
  workspace: WorkspaceTree | null;
  workspaceId: number | string | null;
  /**
   * The enabled variables of the project in view. A run substitutes the variables of the
   * project it runs instead (they differ when another project is chosen), read the same way.
   */
  environments: Environment[];
  onClose: () => void;
}

const CHIP: Record<AutoRequestStatus, string> = {
  running: "bg-primary/15 text-primary",
  success: "bg-success/15 text-success",
  error: "bg-danger/15 text-danger",
  skipped: "bg-pm-bg-3 text-pm-muted",
  idle: "bg-pm-bg-3 text-pm-muted",
};

function chipText(row: AutoRequestRow): string {
  if (row.status === "success") return row.statusCode === null ? "OK" : String(row.statusCode);
  return row.status === "error" ? "failed" : row.status;
}

const textOf = (value: unknown) =>
  typeof value === "string" ? value : value === undefined || value === null ? "" : String(value);

function exampleName(target: AutoRequestTarget, response: ResponseSnapshot): string {
  return `${textOf(target.request.name)} — ${response.status}`;
}

export function AutoRequestDialog({ isOpen, workspace, workspaceId, onClose }: AutoRequestDialogProps) {
  const storage = useMemo(() => browserStorage(), []);
  const [chosen, setChosen] = useState("");
  const [rows, setRows] = useState<AutoRequestRow[]>([]);
  const [running, setRunning] = useState(false);
  const stopFlag = useRef(false);
  const latestRows = useRef<AutoRequestRow[]>([]);
  const createExample = useCreateExample(workspaceId);
  const saveExample = createExample.mutateAsync;

  const projectIds = (workspace?.projects ?? []).map((p) => String(p.id)).join(",");
  useEffect(() => {
    if (!isOpen || !workspace) return;
    setChosen((current) =>
      workspace.projects.some((p) => String(p.id) === current)
        ? current
        : workspace.projects[0]
          ? String(workspace.projects[0].id)
          : "",
    );
    // The choice follows the list of projects, not every edit of the tree.
  }, [isOpen, projectIds]);

  const targets = useMemo(() => autoRequestTargets(workspace, chosen), [workspace, chosen]);

  const showRows = useCallback((next: AutoRequestRow[]) => {
    latestRows.current = next;
    setRows(next);
  }, []);

  useEffect(() => {
    if (!isOpen || running) return;
    if (!workspace || workspaceId === null || !chosen) return showRows([]);
    showRows(rowsFromHistory(targets, readAutoRequestHistory(workspaceId, chosen, storage)));
  }, [isOpen, running, chosen, workspace, workspaceId, targets, storage, showRows]);

  const run = async () => {
    if (!workspace || !chosen || targets.length === 0 || running) return;
    stopFlag.current = false;
    setRunning(true);
    const projectId = chosen;
    const runTargets = targets;
    const store = (next: AutoRequestRow[]) => {
      showRows(next);
      writeAutoRequestHistory(workspaceId, projectId, next, storage);
    };
    try {
      const settings = await loadedAppSettingsSnapshot();
      const proxy = {
        useSystemProxy: settings.useSystemProxyForRequests,
        customProxyUrl: settings.customProxyUrl ?? "",
        customProxyUsername: settings.customProxyUsername ?? "",
        customProxyPassword: settings.customProxyPassword ?? "",
      };
      const variables = enabledVariablesOfProject(workspace, workspaceId, projectId, storage);
      await runAutoRequestProject(runTargets, {
        start: store,
        update: (requestId, patch) => store(patchRows(latestRows.current, requestId, patch)),
        isStopped: () => stopFlag.current,
        send: (target) => runAutoRequestTarget(target, variables, proxy),
        saveExample: (target, response) =>
          saveExample({
            requestId: target.requestId,
            payload: {
              name: exampleName(target, response),
              ...examplePayloadFromDraft(draftFromRequest(target.request), response),
            },
          }),
        now: () => performance.now(),
      });
    } finally {
      setRunning(false);
      toast.success("Auto request run finished");
    }
  };

  const dismiss = () => {
    if (running) stopFlag.current = true;
    onClose();
  };

  const progress = runProgress(rows, targets.length);

  return (
    <Modal isOpen={isOpen} onOpenChange={(open) => !open && dismiss()} size="2xl" aria-label="Auto Request">
      <ModalBody className="gap-4 pt-6">
        <div className="flex flex-col gap-1">
          <span className="flex items-center gap-1 text-[11px] font-semibold tracking-wide text-primary">
            <Zap size={12} /> Auto Request
          </span>
          <h2 className="text-[17px] font-semibold text-pm-text">Run project endpoints</h2>
          <p className="text-xs">
            Pick a project, run all requests, keep previous results, and save responses as examples.
          </p>
        </div>

        <Select
          label="Project"
          size="sm"
          selectedKey={chosen || null}
          isDisabled={running}
          onSelectionChange={(key: Key | null) => key !== null && setChosen(String(key))}
          items={(workspace?.projects ?? []).map((p) => ({ id: String(p.id), name: p.name }))}
        >
          {(item) => <ListBoxItem id={item.id}>{item.name}</ListBoxItem>}
        </Select>

        <AriaProgressBar aria-label="Auto request progress" value={progress.percent} className="flex flex-col gap-1.5">
          <div className="flex justify-between text-xs text-pm-muted">
            <span>
              {progress.done}/{progress.total} completed
            </span>
            <span className="tabular-nums">{progress.percent}%</span>
          </div>
          <div className="h-1.5 w-full overflow-hidden rounded-full bg-default-200">
            <div
              className={cx(
                "h-full rounded-full transition-[width] duration-300",
                running ? "bg-primary" : "bg-success",
              )}
              style={{ width: `${progress.percent}%` }}
            />
          </div>
        </AriaProgressBar>

        <ul aria-label="Requests" className="flex max-h-[360px] flex-col gap-1 overflow-y-auto">
          {rows.length === 0 && <li className="py-6 text-center text-xs">No requests in this project.</li>}
          {rows.map((row) => (
            <li
              key={row.target.requestId}
              data-status={row.status}
              className="flex items-center gap-3 rounded-lg border border-pm-border px-3 py-2"
            >
              <span
                className={cx("w-14 shrink-0 text-[11px] font-bold", methodClass(textOf(row.target.request.method)))}
              >
                {textOf(row.target.request.method).toUpperCase()}
              </span>
              <span className="flex min-w-0 flex-1 flex-col">
                <span className="truncate text-[13px] text-pm-text">{textOf(row.target.request.name)}</span>
                <span className="truncate font-mono text-[11px]">{row.target.request.url || "No URL"}</span>
                {row.message && <span className="truncate text-[11px]">{row.message}</span>}
              </span>
              <span className={cx("rounded-full px-2 py-0.5 text-[11px] font-semibold", CHIP[row.status])}>
                {chipText(row)}
              </span>
              {row.durationMs !== null && (
                <span className="w-16 shrink-0 text-right text-[11px] tabular-nums">
                  {Math.round(row.durationMs)} ms
                </span>
              )}
            </li>
          ))}
        </ul>
      </ModalBody>
      <ModalFooter>
        <Button
          size="sm"
          variant="light"
          isDisabled={!running}
          onPress={() => {
            stopFlag.current = true;
          }}
        >
          Stop
        </Button>
        <Button size="sm" color="primary" isDisabled={running || targets.length === 0} onPress={() => void run()}>
          {running ? "Running…" : "Run all"}
        </Button>
      </ModalFooter>
    </Modal>
  );
}
