import { ArrowLeft, CircleCheck, Layers, Sparkles } from "lucide-react";
import { BrandLogo, Button, isDesktopShell } from "../../foundation";
import type { DocsConfig } from "../generator/docsConfig";
import { BrandTile } from "./DocsPreview";
import type { ProjectCounts } from "./projectSummary";

export interface DocsDoneViewProps {
  config: DocsConfig;
  counts: ProjectCounts;
  savedPath: string;
  onExportAnother: () => void;
  onBack: () => void;
}

export function DocsDoneView({ config, counts, savedPath, onExportAnother, onBack }: DocsDoneViewProps) {
  const figures = [
    [counts.endpoints, "Endpoints"],
    [counts.folders, "Folders"],
    [counts.environments, "Environments"],
  ] as const;
  return (
    <div className="pm-app flex h-screen flex-col bg-pm-bg">
      <header className="flex h-14 shrink-0 items-center border-b border-pm-border px-4">
        <BrandLogo title="Quvo" subtitle="Docs Generator" />
      </header>
      <div className="flex flex-1 items-center justify-center overflow-y-auto p-6">
        <div className="flex w-full max-w-[32rem] flex-col items-center gap-5 rounded-2xl border border-pm-border bg-pm-bg-2 p-8 text-center">
          <span className="flex h-20 w-20 items-center justify-center rounded-full bg-green-500/10">
            <span className="flex h-14 w-14 items-center justify-center rounded-full bg-green-500/20 text-green-500">
              <CircleCheck size={28} />
            </span>
          </span>
          <div className="flex flex-col gap-1">
            <h1 className="text-2xl font-bold text-pm-text">Document Fully Generated</h1>
            <p className="text-sm text-pm-muted">Your API documentation has been exported successfully.</p>
          </div>
          <div className="flex w-full flex-col gap-4 rounded-xl border border-pm-border bg-pm-bg p-4">
            <div className="flex items-center gap-3 text-left">
              <BrandTile config={config} size={32} />
              <div className="flex min-w-0 flex-col">
                <span className="truncate text-sm font-semibold text-pm-text">{config.projectName}</span>
                <span className="truncate text-xs text-pm-muted">{config.tagline}</span>
              </div>
            </div>
            <div className="flex divide-x divide-pm-border">
              {figures.map(([value, label]) => (
                <div key={label} className="flex flex-1 flex-col">
                  <span className="text-lg font-bold text-pm-text">{value}</span>
                  <span className="text-[11px] text-pm-muted">{label}</span>
                </div>
              ))}
            </div>
          </div>
          <div className="flex w-full flex-col gap-1 rounded-lg border border-pm-border bg-pm-bg p-3 text-left">
            <span className="text-[10px] font-semibold uppercase tracking-wider text-pm-muted">
              {isDesktopShell() ? "Saved to" : "Downloaded as"}
            </span>
            <span className="break-all font-mono text-xs text-pm-text" data-testid="docs-saved-path">
              {savedPath}
            </span>
          </div>
          <p className="flex items-start gap-2 rounded-lg bg-pm-orange/10 p-3 text-left text-xs text-pm-text">
            <Sparkles size={14} className="mt-0.5 shrink-0 text-pm-orange" />
            This is a standalone HTML file with your branding, all endpoint data, code examples (cURL, JavaScript,
            Python), response samples, and authentication info. Ready to share with your team or host on any domain.
          </p>
          <div className="flex gap-3">
            <Button variant="flat" startContent={<Layers size={14} />} onPress={onExportAnother}>
              Export Another
            </Button>
            <Button color="primary" startContent={<ArrowLeft size={14} />} onPress={onBack}>
              Back to Workspace
            </Button>
          </div>
        </div>
      </div>
    </div>
  );
}
