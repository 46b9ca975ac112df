// The gallery's sections of the style sheet's own classes: the request bar and its tabs, the
// tree rows, and the brand, error card and loading placeholders.
import { useState } from "react";
import { Skeleton } from "../kit";
import { BrandLogo, BrandMark } from "../brand/Brand";
import { EditorSkeleton, HeaderSkeleton, TreeSkeleton } from "../loading/Placeholders";
import { GallerySection as Section } from "./GallerySection";
import { METHODS } from "./gallerySamples";

export function RequestBarSection() {
  const [active, setActive] = useState("params");
  return (
    <Section title="Request bar and tabs (style sheet)">
      <div className="pm-url-bar flex h-9 items-stretch overflow-hidden rounded-md border border-pm-border bg-pm-input">
        <button className="pm-method-trigger pm-method-POST">POST</button>
        <input className="pm-url-input" aria-label="URL" defaultValue="https://api.example.test/v1/users?page=2" />
      </div>
      <div className="flex gap-2">
        <button className="pm-bar-btn pm-bar-btn--primary">Send</button>
        <button className="pm-bar-btn pm-bar-btn--secondary">Save</button>
        <button className="pm-bar-btn pm-bar-btn--secondary" disabled>
          Disabled
        </button>
      </div>
      <div className="flex border-b border-pm-border">
        {["params", "auth", "headers", "body"].map((id) => (
          <button
            key={id}
            className="pm-tab-btn"
            data-active={active === id ? "true" : undefined}
            onClick={() => setActive(id)}
          >
            {id}
          </button>
        ))}
      </div>
      <div className="flex flex-wrap gap-3 text-[13px] font-bold">
        {METHODS.map((m) => (
          <span key={m} data-testid={`method-${m}`} className={`pm-method-${m}`}>
            {m}
          </span>
        ))}
      </div>
      <div className="flex flex-wrap items-center gap-3">
        {[
          ["success", "200", "OK"],
          ["redirect", "301", "Moved"],
          ["client", "404", "Not Found"],
          ["server", "503", "Unavailable"],
        ].map(([kind, code, phrase]) => (
          <span key={kind} className="pm-http-status pm-http-status--response" data-kind={kind}>
            <span className="pm-http-status__code">{code}</span>
            <span className="pm-http-status__phrase">{phrase}</span>
          </span>
        ))}
        <span className="pm-response-meta">
          <span className="pm-response-meta-chip">182 ms</span>
          <span className="pm-response-meta-chip">1.4 KB</span>
        </span>
      </div>
      {/* A pm- class against a utility of the same property: the pm- rule wins. */}
      <div data-testid="cascade" className="pm-input bg-red-500 text-xs">
        pm-input over bg-red-500
      </div>
    </Section>
  );
}

export function TreeRowsSection() {
  return (
    <Section title="Tree rows (style sheet)">
      <div className="flex flex-col">
        <div className="pm-tree-row pm-tree-row-project">Payments API</div>
        <div className="pm-tree-row" data-folder-active="true">
          Users
        </div>
        <div className="pm-tree-row" data-active="true">
          <span className="pm-method-GET text-[10px] font-bold">GET</span> List users
        </div>
        <div className="pm-tree-row" data-drop-over="true">
          <span className="pm-method-POST text-[10px] font-bold">POST</span> Create user
        </div>
        <div className="pm-tree-row pm-tree-example">
          <span className="pm-http-status pm-http-status--tree" data-kind="success">
            200
          </span>
          Example: created
        </div>
      </div>
    </Section>
  );
}

export function BrandSection() {
  return (
    <Section title="Brand, error card, placeholders">
      <div className="flex items-center gap-4">
        <BrandMark size={44} />
        <BrandLogo title="Quvo" subtitle="Docs Generator" />
        <BrandLogo showText={false} />
        <span data-testid="skeleton-shapes" className="flex items-center gap-2">
          <HeaderSkeleton />
          <Skeleton className="h-8 w-8 rounded-full" />
        </span>
      </div>
      <div className="pm-response-error-card overflow-hidden rounded-xl">
        <div className="pm-response-error-streak" />
        <div className="flex items-start gap-3 p-4">
          <div className="pm-response-error-icon flex h-10 w-10 items-center justify-center text-pm-orange">!</div>
          <div className="flex min-w-0 flex-col gap-2">
            <span className="pm-response-error-badge self-start">Network error</span>
            <div className="pm-response-error-terminal p-3">
              <pre className="text-xs">NetworkError: connection refused</pre>
            </div>
          </div>
        </div>
        <div className="pm-response-error-footer px-4 py-2 text-xs text-pm-muted">
          Check the URL and the proxy settings.
        </div>
      </div>
      <div className="grid h-40 grid-cols-[140px_1fr] overflow-hidden rounded-lg border border-pm-border">
        <TreeSkeleton />
        <EditorSkeleton />
      </div>
      <Skeleton className="h-3 w-1/2" />
    </Section>
  );
}
