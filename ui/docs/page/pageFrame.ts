// The generated page's fixed frame: head with its font links and security policy, and the page
// shell that the page's script fills. Every outside text goes in HTML-escaped.
import { escapeHtml } from "../generator/escape";

const FONT_QUERY = "family=IBM+Plex+Mono:wght@400;500;600&family=Inter:wght@300;400;500;600;700&display=swap";

const LOCK_ICON =
  '<svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2.5"><rect x="3" y="11" width="18" height="11" rx="2"/><path d="M7 11V7a5 5 0 0 1 10 0v4"/></svg>';
const MODAL_LOCK_ICON =
  '<svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="var(--a)" stroke-width="2.5"><rect x="3" y="11" width="18" height="11" rx="2"/><path d="M7 11V7a5 5 0 0 1 10 0v4"/></svg>';
const HOUSE_ICON =
  '<svg width="14" height="14" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2"><path d="M3 9l9-7 9 7v11a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z"/></svg>';

// An illustration only: the encoded header of a sample token.
const TOKEN_PLACEHOLDER = "Bearer eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9...";

export interface FontService {
  origin: string;
  stylesheet: string;
}

/** The web-font service of a build setting; none for an empty or non-http(s) address. */
export function fontService(address: string): FontService | null {
  if (!address.trim()) return null;
  let url: URL;
  try {
    url = new URL(address.trim());
  } catch {
    return null;
  }
  if (url.protocol !== "https:" && url.protocol !== "http:") return null;
  return { origin: url.origin, stylesheet: `${url.origin}${url.pathname.replace(/\/+$/, "")}/css2?${FONT_QUERY}` };
}

/**
 * What the page may do: its own script (by nonce), its style, data-URL images, fonts from the
 * font service, and test requests to any address. Nothing in the data can add a script.
 */
export function contentSecurityPolicy(nonce: string, fonts: FontService | null): string {
  return [
    "default-src 'none'",
    `script-src 'nonce-${nonce}'`,
    `style-src 'unsafe-inline'${fonts ? ` ${fonts.origin}` : ""}`,
    `font-src ${fonts ? "*" : "'none'"}`,
    "img-src data:",
    "connect-src *",
    "base-uri 'none'",
    "form-action 'none'",
  ].join("; ");
}

export interface FrameSettings {
  projectName: string;
  logoText: string;
  logoFile: string;
  showAuth: boolean;
  style: string;
  fonts: FontService | null;
  nonce: string;
}

/** Only images embedded as data URLs reach the page. */
export function isEmbeddedImage(logoFile: string): boolean {
  return logoFile.startsWith("data:image/");
}

export function logoLetter(logoText: string): string {
  const first = Array.from(logoText)[0];
  return first ? first.toUpperCase() : "Q";
}

export function docsHead(settings: FrameSettings): string {
  const { fonts } = settings;
  const fontLinks = fonts
    ? `<link rel="preconnect" href="${escapeHtml(fonts.origin)}">\n<link rel="stylesheet" href="${escapeHtml(fonts.stylesheet)}">\n`
    : "";
  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="UTF-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="${escapeHtml(contentSecurityPolicy(settings.nonce, fonts))}">
<title id="page-title">${escapeHtml(settings.projectName)} API Explorer</title>
${fontLinks}<style>
${settings.style}</style>
</head>
`;
}

function brandMark(logoText: string, logoFile: string): string {
  if (isEmbeddedImage(logoFile)) {
    return `<div class="brand-mark" style="background:transparent;box-shadow:none"><img src="${escapeHtml(logoFile)}" alt="Logo" style="width:100%;height:100%;object-fit:contain;border-radius:var(--r)"></div>`;
  }
  return `<div class="brand-mark">${escapeHtml(logoLetter(logoText))}</div>`;
}

export function docsShell(settings: FrameSettings): string {
  const authButton = settings.showAuth
    ? `<button type="button" class="btn-auth" id="auth-trigger-btn">${LOCK_ICON} Authorize Key</button>\n`
    : "";
  return `<div id="shell">
<header id="topbar">
<div class="brand">${brandMark(settings.logoText, settings.logoFile)}<div class="brand-text"><div class="brand-name">${escapeHtml(settings.projectName || "API")}</div><div class="brand-tag">Powered Hub</div></div></div>
<div class="topbar-actions">
${authButton}<div class="project-meta"><div id="project-title">Loading Hub...</div><div id="project-version">v1.0.0</div></div>
</div>
</header>
<div id="body">
<aside id="sidebar">
<div class="sb-search"><div class="sb-search-inner"><input type="text" id="api-search" aria-label="Filter endpoints" placeholder="Filter endpoints..."></div></div>
<div class="sb-tree">
<button type="button" class="sb-welcome-link on" id="welcome-menu-item">${HOUSE_ICON} Overview &amp; Gateway Config</button>
<div id="sidebar-dynamic-tree"></div>
</div>
<div class="sb-footer">powered by <span>quvo</span> node</div>
</aside>
<main id="main" tabindex="0"><div class="docs-container">
<div id="view-landing" class="landing-view">
<div class="landing-hero"><div class="landing-tag" id="land-config-tag">Staging Gateway Active</div><h1 class="landing-title" id="land-config-title">Welcome to API Portal</h1><p class="landing-desc" id="land-config-desc">Loading dynamically generated environment specifications blueprint parameters...</p></div>
<div class="sw-sub-title">Gateway Infrastructure Deployments</div>
<div class="config-grid" id="land-config-grid"></div>
<div class="quvo-powered">System environment rendered securely via <span>quvo</span> core dynamic specification engine</div>
</div>
<div id="view-reference" class="reference-view">
<div class="info-block"><h1 class="info-title" id="doc-main-title">API Reference Suite</h1><p class="info-desc" id="doc-main-desc">Specifications model blueprint schema explorer logs.</p></div>
<div id="ref-sections-wrapper"></div>
<div class="quvo-powered">Specifications endpoint structural log explorer powered by <span>quvo</span></div>
</div>
</div></main>
</div>
</div>
<div class="modal-overlay" id="auth-modal"><div class="modal" role="dialog" aria-modal="true" aria-labelledby="auth-modal-title">
<div class="modal-hd" id="auth-modal-title">${MODAL_LOCK_ICON} Configure Bearer Authentication Node</div>
<div class="modal-desc">Set global token authorization value. Your token will automatically inject into test request staging fetch blocks.</div>
<input type="password" class="modal-input" id="auth-token-input" autocomplete="new-password" spellcheck="false" placeholder="${escapeHtml(TOKEN_PLACEHOLDER)}">
<div class="modal-ft"><button type="button" class="btn-mdl close">Cancel</button><button type="button" class="btn-mdl save">Authorize Core</button></div>
</div></div>
`;
}
