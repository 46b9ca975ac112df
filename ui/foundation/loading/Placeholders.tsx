// Placeholders shown while data loads, built from the kit's skeleton block.
import { Skeleton } from "../kit";

export function HeaderSkeleton() {
  return <Skeleton className="h-8 w-28 rounded-full" />;
}

export function TreeSkeleton() {
  return (
    <div className="flex flex-col gap-2.5 p-3">
      <Skeleton className="h-4 w-full" />
      <Skeleton className="h-4 w-[85%]" />
      <Skeleton className="h-4 w-[60%]" />
    </div>
  );
}

function EditorSketch() {
  return (
    <>
      <Skeleton className="h-10 w-full max-w-3xl" />
      <Skeleton className="min-h-0 w-full flex-1" />
    </>
  );
}

export function EditorSkeleton() {
  return (
    <div className="flex h-full min-h-0 flex-1 flex-col gap-4 bg-pm-bg-2 p-5">
      <EditorSketch />
    </div>
  );
}

/** Covers the whole window while the workspace list first loads. */
export function AppLoadingOverlay() {
  return (
    <div
      role="status"
      aria-busy="true"
      aria-label="Loading application"
      className="fixed inset-0 z-50 flex flex-col bg-pm-bg"
    >
      <div className="flex h-12 shrink-0 items-center gap-3 border-b border-pm-border px-4">
        <Skeleton className="h-8 w-8 rounded-lg" />
        <Skeleton className="h-4 w-32" />
        <div className="flex-1" />
        <Skeleton className="h-8 w-28 rounded-full" />
        <Skeleton className="h-8 w-8 rounded-full" />
      </div>
      <div className="flex min-h-0 flex-1">
        <div className="flex w-[300px] shrink-0 flex-col gap-3 border-r border-pm-border p-3">
          <Skeleton className="h-9 w-full" />
          <Skeleton className="h-4 w-[90%]" />
          <Skeleton className="h-4 w-[70%]" />
        </div>
        <div className="flex min-w-0 flex-1 flex-col gap-4 p-5">
          <EditorSketch />
        </div>
      </div>
    </div>
  );
}
