// The document the HTML preview frame shows: the body with a style block for the theme, put
// right after the body's own <head> when it has one, inside a document of the program's own
// whose head starts with a content-security policy.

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

// The policy is the first element of a head the program opens before the body, so no first
// bytes of the body (spaces the parser takes as text, comment forms, a late doctype) can move
// it out of the head. The head is left open: the body's own head elements still land in it,
// and its doctype, <html> and <head> tags are taken as the parser takes stray ones.
const OPENING = "<!DOCTYPE html><html><head>" + policyMeta;

export function previewDocument(body: string, theme: string): string {
  if (!body) return "";
  const style = previewStyle(theme);
  const head = body.indexOf("<head>");
  if (head < 0) return OPENING + style + "</head><body>" + body + "</body></html>";
  const at = head + "<head>".length;
  return OPENING + body.slice(0, at) + style + body.slice(at);
}
