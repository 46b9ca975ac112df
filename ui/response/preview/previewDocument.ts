// The document the HTML preview frame shows: the body with a style block for the theme, put
// right after the body's own <head> when it has one.

const FONTS = "system-ui, -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif";

const palettes = {
  dark: { background: "#1e1e1e", text: "#e1e1e6", scheme: "dark", track: "#18181b", thumb: "#3f3f46", hover: "#52525b" },
  light: { background: "#ffffff", text: "#121214", scheme: "light", track: "#f4f4f5", thumb: "#d4d4d8", hover: "#a1a1aa" },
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

export function previewDocument(body: string, theme: string): string {
  if (!body) return "";
  const style = previewStyle(theme);
  const head = body.indexOf("<head>");
  if (head >= 0) {
    const at = head + "<head>".length;
    return body.slice(0, at) + style + body.slice(at);
  }
  return "<!DOCTYPE html><html><head>" + style + "</head><body>" + body + "</body></html>";
}
