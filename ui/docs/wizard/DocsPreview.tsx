import { Check, FolderOpen, Layers, Shield, Zap } from "lucide-react";
import type { ReactNode } from "react";
import { isDesktopShell } from "../../foundation";
import type { DocsConfig } from "../generator/docsConfig";
import { previewFileTitle, type ProjectCounts, type SampleEndpoint } from "./projectSummary";

const BADGE_COLOURS: Record<string, string> = {
  GET: "#10b981",
  POST: "#3b82f6",
  PUT: "#f59e0b",
  PATCH: "#a855f7",
  DELETE: "#ef4444",
};

/** The brand letter the export page shows: "A" without a logo text. */
export const previewLetter = (logoText: string) => (Array.from(logoText)[0] ?? "A").toUpperCase();

export function BrandTile({ config, size }: { config: DocsConfig; size: number }) {
  if (config.logoFile)
    return (
      <img
        src={config.logoFile}
        alt="Logo"
        className="shrink-0 rounded-md object-contain"
        style={{ width: size, height: size }}
      />
    );
  return (
    <span
      className="flex shrink-0 items-center justify-center rounded-md font-bold text-white"
      style={{ width: size, height: size, background: config.accentColor, fontSize: size / 2.2 }}
    >
      {previewLetter(config.logoText)}
    </span>
  );
}

function Tile({ icon, value, label, tint }: { icon: ReactNode; value: number; label: string; tint: string }) {
  return (
    <div className="flex flex-1 flex-col gap-2 rounded-xl border border-pm-border bg-pm-bg-2 p-3">
      <span
        className="flex h-10 w-10 items-center justify-center rounded-lg"
        style={{ background: `color-mix(in srgb, ${tint} 12%, transparent)`, color: tint }}
      >
        {icon}
      </span>
      <span className="text-xl font-bold text-pm-text">{value}</span>
      <span className="text-xs text-pm-muted">{label}</span>
    </div>
  );
}

function MethodBadge({ method }: { method: string }) {
  const colour = BADGE_COLOURS[method] ?? "#94a3b8";
  return (
    <span
      className="w-12 shrink-0 rounded px-1 py-0.5 text-center font-mono text-[9px] font-bold"
      style={{ color: colour, background: `${colour}15` }}
    >
      {method}
    </span>
  );
}

export interface DocsPreviewProps {
  config: DocsConfig;
  counts: ProjectCounts;
  samples: SampleEndpoint[];
}

export function DocsPreview({ config, counts, samples }: DocsPreviewProps) {
  return (
    <div className="flex flex-col gap-4">
      <div className="flex gap-3">
        <Tile icon={<Layers size={18} />} value={counts.endpoints} label="Endpoints" tint="var(--pm-orange)" />
        <Tile icon={<FolderOpen size={18} />} value={counts.folders} label="Folders" tint="#3b82f6" />
        <Tile icon={<Zap size={18} />} value={counts.environments} label="Env Vars" tint="#10b981" />
        <Tile icon={<Shield size={18} />} value={counts.secured} label="Secured" tint="#8b5cf6" />
      </div>
      <div className="overflow-hidden rounded-xl border border-pm-border">
        <div className="border-b border-pm-border bg-pm-bg-2 px-3 py-2 text-xs font-semibold text-pm-text">
          Live Preview
        </div>
        <div data-testid="docs-live-preview">
          <div className="relative flex h-11 items-center gap-1.5 px-3" style={{ background: "#16181d" }}>
            <span className="h-2.5 w-2.5 rounded-full bg-red-500/60" />
            <span className="h-2.5 w-2.5 rounded-full bg-yellow-500/60" />
            <span className="h-2.5 w-2.5 rounded-full bg-green-500/60" />
            <span
              className="absolute inset-x-16 truncate text-center font-mono text-[11px]"
              style={{ color: "#64748b" }}
            >
              {previewFileTitle(config.projectName)}
            </span>
          </div>
          <div className="flex flex-col gap-3 p-4" style={{ background: "#0f1117" }}>
            <div className="flex items-center gap-2">
              <BrandTile config={config} size={28} />
              <div className="flex min-w-0 flex-col leading-tight">
                <span className="truncate text-[13px] font-semibold" style={{ color: "#e2e8f0" }}>
                  {config.projectName || "API"}
                </span>
                <span className="truncate text-[10px]" style={{ color: "#64748b" }}>
                  {config.tagline}
                </span>
              </div>
            </div>
            <span className="text-[9px] uppercase" style={{ color: config.accentColor, letterSpacing: "0.12em" }}>
              API Reference
            </span>
            <span className="text-lg font-bold" style={{ color: "#e2e8f0" }}>
              {config.heroTitle || "Your API Title"}
            </span>
            <span className="text-[11px]" style={{ color: "#94a3b8" }}>
              {config.heroDescription || "Description..."}
            </span>
            <div className="flex gap-6">
              {(
                [
                  [counts.endpoints, "Endpoints"],
                  [counts.folders, "Groups"],
                  [counts.secured, "Secured"],
                ] as const
              ).map(([value, label]) => (
                <div key={label} className="flex flex-col">
                  <span className="font-mono font-bold" style={{ color: "#e2e8f0" }}>
                    {value}
                  </span>
                  <span className="text-[10px]" style={{ color: "#64748b" }}>
                    {label}
                  </span>
                </div>
              ))}
            </div>
            <div className="flex flex-col gap-1.5">
              {samples.length === 0 ? (
                <div className="flex items-center gap-2" data-testid="docs-sample">
                  <span
                    className="w-12 shrink-0 rounded px-1 py-0.5 text-center font-mono text-[9px] font-bold"
                    style={{ color: "#10b981", background: "rgba(16,185,129,0.1)" }}
                  >
                    GET
                  </span>
                  <span className="truncate font-mono text-[11px]" style={{ color: "#94a3b8" }}>
                    /api/v1/resource
                  </span>
                </div>
              ) : (
                samples.map((sample, index) => (
                  <div key={index} className="flex items-center gap-2" data-testid="docs-sample">
                    <MethodBadge method={sample.method} />
                    <span className="min-w-0 flex-1 truncate font-mono text-[11px]" style={{ color: "#94a3b8" }}>
                      {sample.url}
                    </span>
                    <span className="max-w-[120px] truncate text-[11px]" style={{ color: "#64748b" }}>
                      {sample.name}
                    </span>
                  </div>
                ))
              )}
            </div>
          </div>
          <div className="flex flex-wrap gap-2 px-4 pb-4" style={{ background: "#0f1117" }}>
            {["Code Snippets", "Response Examples", "Auth Info", "Search"].map((pill) => (
              <span
                key={pill}
                className="flex items-center gap-1 rounded-full px-2 py-0.5 text-[10px]"
                style={{ color: "#94a3b8", background: "#16181d" }}
              >
                <Check size={10} />
                {pill}
              </span>
            ))}
          </div>
        </div>
      </div>
      <p className="flex items-center gap-2 text-xs text-pm-muted">
        <FolderOpen size={14} className="text-pm-orange" />
        {isDesktopShell()
          ? "A file dialog will open to choose where to save your document."
          : "The document will be downloaded to your browser's download folder."}
      </p>
    </div>
  );
}
