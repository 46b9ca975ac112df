// The document the HTML preview frame shows: the body with a style block for the theme, put
// right after the body's own <head> when it has one, under a content-security policy of its
// own that comes before anything of the body's.

const FONTS = "system-ui, -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif";

const palettes = {
  dark: {
    background: "#1e1e1e",
    text: "#e1e1e6",
    scheme: "dark",
    track: "#18181b",
    thumb: "#3f3f46",
    hover: "#52525b",
  },
  light: {
    background: "#ffffff",
    text: "#121214",
    scheme: "light",
    track: "#f4f4f5",
    thumb: "#d4d4d8",
    hover: "#a1a1aa",
  },
};

export function previewStyle(theme: string): string {
  const p = theme === "dark" ? palettes.dark : palettes.light;
  return (
    "<style>" +
    `html,body{margin:0;padding:16px;background:${p.background};color:${p.text};color-scheme:${p.scheme};` +
    `font-family:${FONTS};line-height:1.5;overflow:auto;}` +
    "::-webkit-scrollbar{width:10px;height:10px;}" +
    `::-webkit-scrollbar-track{background:${p.track};}` +
    `::-webkit-scrollbar-thumb{background:${p.thumb};border:2px solid ${p.background};border-radius:6px;}` +
    `::-webkit-scrollbar-thumb:hover{background:${p.hover};}` +
    "</style>"
  );
}

// A previewed response gets no network at all: no fetch or socket, no frames, no form
// targets, nothing loaded from elsewhere. Its inline scripts and styles still run.
export const PREVIEW_POLICY =
  "default-src 'none'; script-src 'unsafe-inline' 'unsafe-eval'; style-src 'unsafe-inline'; img-src data: blob:; " +
  "font-src data:; media-src data: blob:; connect-src 'none'; frame-src 'none'; child-src 'none'; worker-src 'none'; " +
  "form-action 'none'; base-uri 'none'";

const policyMeta = `<meta http-equiv="Content-Security-Policy" content="${PREVIEW_POLICY}">`;

// A doctype (after any comments) must stay first, or the page would render in quirks mode.
const LEADING_DOCTYPE = /^\uFEFF?(?:\s|<!--[\s\S]*?-->)*<!doctype[^>]*>/i;

export function previewDocument(body: string, theme: string): string {
  if (!body) return "";
  const style = previewStyle(theme);
  const head = body.indexOf("<head>");
  if (head < 0) return "<!DOCTYPE html><html><head>" + policyMeta + style + "</head><body>" + body + "</body></html>";
  const at = head + "<head>".length;
  const page = body.slice(0, at) + style + body.slice(at);
  const doctype = LEADING_DOCTYPE.exec(page)?.[0].length ?? 0;
  return page.slice(0, doctype) + policyMeta + page.slice(doctype);
}
