// The "Request logs" tab's list: the newest 150 entries of the native log, in the chosen
// display zone, with export, refresh and clearing. The list is virtualised: rows are drawn
// only while they are in view.
import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import { Download, RefreshCw, Trash2 } from "lucide-react";
import {
  AppSettingsStore,
  Button,
  ConfirmDialog,
  Spinner,
  Tooltip,
  cx,
  isDesktopShell,
  toast,
  type RequestLogEntry,
} from "../foundation";
import { formatLogTime } from "./logTime";
import { clearRequestLogs, exportRequestLogs, getRequestLogs } from "./requestLogs";

export const VIEWER_LIMIT = 150;

/** The colour class of a status: success 2xx, danger 4xx and up, warning for no response. */
export function logStatusClass(status: number): string {
  if (status >= 200 && status <= 299) return "text-success";
  if (status >= 400) return "text-danger";
  if (status === 0) return "text-warning";
  return "text-pm-muted";
}

/** The third line: time, size, the proxy mark and the error. */
export function logDetailsText(entry: Pick<RequestLogEntry, "timeMs" | "sizeBytes" | "useProxy" | "error">): string {
  let text = `${Math.round(entry.timeMs)} ms · ${entry.sizeBytes} B`;
  if (entry.useProxy) text += " · proxy";
  if (entry.error) text += ` · ${entry.error}`;
  return text;
}

function LogRow({ entry, zone }: { entry: RequestLogEntry; zone: string }) {
  return (
    <div className="flex flex-col gap-0.5 border-b border-pm-border px-3 py-2">
      <div className="flex min-w-0 items-center gap-2 text-[11px]">
        <span className="shrink-0 font-mono text-pm-dim">{formatLogTime(entry.timestampUtc, zone)}</span>
        <span className={cx("shrink-0 font-mono font-semibold", logStatusClass(entry.status))}>
          {entry.status === 0 ? "ERR" : entry.status}
        </span>
        <span className="shrink-0 font-mono font-bold text-pm-orange">{entry.method}</span>
        {entry.clientIp && <span className="shrink-0 font-mono text-pm-muted">{entry.clientIp}</span>}
        {entry.userLabel && <span className="min-w-0 truncate text-pm-muted">· {entry.userLabel}</span>}
      </div>
      <div className="break-all font-mono text-[12px] text-pm-text">{entry.url}</div>
      <div className="text-[10px] text-pm-dim">{logDetailsText(entry)}</div>
    </div>
  );
}

function LogList({ entries, zone }: { entries: RequestLogEntry[]; zone: string }) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: entries.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => 64,
    overscan: 6,
  });
  return (
    <div
      ref={scrollRef}
      data-testid="request-log-list"
      // Focusable, so a keyboard can scroll the log (its rows hold no control).
      role="region"
      aria-label="Request log entries"
      tabIndex={0}
      className="max-h-[min(22rem,50vh)] min-h-24 overflow-y-auto rounded-lg border border-pm-border bg-(--pm-code-bg)"
    >
      {entries.length === 0 ? (
        <div className="flex h-24 items-center justify-center text-[12px] text-pm-muted">No requests logged yet.</div>
      ) : (
        <div
          role="list"
          aria-label="Request log"
          className="relative w-full"
          style={{ height: virtualizer.getTotalSize() }}
        >
          {virtualizer.getVirtualItems().map((item) => {
            const entry = entries[item.index];
            if (!entry) return null;
            return (
              <div
                key={item.key}
                role="listitem"
                data-index={item.index}
                ref={virtualizer.measureElement}
                className="absolute left-0 top-0 w-full"
                style={{ transform: `translateY(${item.start}px)` }}
              >
                <LogRow entry={entry} zone={zone} />
              </div>
            );
          })}
        </div>
      )}
    </div>
  );
}

function IconAction({
  label,
  onPress,
  isDisabled,
  isLoading,
  danger,
  children,
}: {
  label: string;
  onPress: () => void;
  isDisabled?: boolean;
  isLoading?: boolean;
  danger?: boolean;
  children: ReactNode;
}) {
  return (
    <Tooltip content={label}>
      <Button
        isIconOnly
        size="sm"
        variant="light"
        aria-label={label}
        isDisabled={isDisabled}
        onPress={onPress}
        className={danger ? "text-danger" : "text-pm-muted"}
      >
        {isLoading ? <Spinner size="sm" color="current" /> : children}
      </Button>
    </Tooltip>
  );
}

export function RequestLogViewer() {
  const zone = AppSettingsStore((s) => s.logTimezone);
  const [entries, setEntries] = useState<RequestLogEntry[]>([]);
  const [loading, setLoading] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [confirmOpen, setConfirmOpen] = useState(false);
  const [clearing, setClearing] = useState(false);
  const mounted = useRef(true);
  const desktop = isDesktopShell();

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const logs = await getRequestLogs(VIEWER_LIMIT);
      if (mounted.current) setEntries(logs);
    } catch {
      // A failed read keeps the list as it was.
    } finally {
      if (mounted.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    if (desktop) void load();
    return () => {
      mounted.current = false;
    };
  }, [desktop, load]);

  if (!desktop) return <p className="text-[13px] text-pm-muted">Request logs are available in the desktop app.</p>;

  const exportLogs = async () => {
    if (entries.length === 0) return;
    setExporting(true);
    try {
      const outcome = await exportRequestLogs(entries, zone);
      if (outcome.status === "saved") toast.success("Request logs exported");
    } catch {
      toast.error("Could not export request logs");
    } finally {
      if (mounted.current) setExporting(false);
    }
  };

  const clearLogs = async () => {
    setClearing(true);
    try {
      await clearRequestLogs();
      await load();
      toast.success("Request logs cleared");
    } catch {
      toast.error("Could not clear request logs");
    } finally {
      if (mounted.current) setClearing(false);
    }
  };

  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center justify-between gap-3">
        <p className="text-[11px] text-pm-muted">
          Only HTTP requests you send (Send and Auto Request) are logged; the app&apos;s own service calls are not.
          Times are shown in <span className="font-mono">{zone}</span>.
        </p>
        <div className="flex shrink-0 items-center gap-1">
          <IconAction
            label="Export logs"
            onPress={() => void exportLogs()}
            isDisabled={entries.length === 0 || exporting}
            isLoading={exporting}
          >
            <Download size={15} />
          </IconAction>
          <IconAction label="Refresh logs" onPress={() => void load()} isDisabled={loading} isLoading={loading}>
            <RefreshCw size={15} />
          </IconAction>
          <IconAction label="Clear logs" onPress={() => setConfirmOpen(true)} isDisabled={entries.length === 0} danger>
            <Trash2 size={15} />
          </IconAction>
        </div>
      </div>
      <LogList entries={entries} zone={zone} />
      <ConfirmDialog
        isOpen={confirmOpen}
        title="Clear all request logs?"
        description="This permanently removes all saved request logs from this device. This action cannot be undone."
        cancelLabel="Cancel"
        confirmLabel="Clear all logs"
        confirmColor="danger"
        isConfirmLoading={clearing}
        onOpenChange={setConfirmOpen}
        onConfirm={clearLogs}
      />
    </div>
  );
}
