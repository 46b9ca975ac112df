// JSON text as the page shows it: an answer's body opened, indented and highlighted token by
// token, and an edited body compacted, every token kept as written.
/* exported liveAnswerText, highlightJson, compactJsonText */

function isPlainObject(value) {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// A collection's recorded response: its body is what the origin answered.
function isRecordedAnswer(value) {
  return (
    isPlainObject(value) &&
    typeof value.body === "string" &&
    ("code" in value || "header" in value || "headers" in value)
  );
}

const JSON_LEXEME = /"(?:\\.|[^"\\])*"|[{}[\],:]|[^\s{}[\],:"]+/g;

// Valid JSON text written again with two-space indentation, token by token, so numbers (a
// 20-digit id, 1.0), escapes and repeated keys stay as the origin wrote them.
function indentJsonText(text) {
  let out = "";
  let depth = 0;
  let previous = "";
  const newline = () => "\n" + "  ".repeat(depth);
  for (const token of text.match(JSON_LEXEME) ?? []) {
    const closing = token === "}" || token === "]";
    if (closing) depth--;
    const afterOpening = previous === "{" || previous === "[";
    if (afterOpening !== closing) out += newline();
    out += token === "," ? "," : token === ":" ? ": " : token;
    if (token === ",") out += newline();
    if (token === "{" || token === "[") depth++;
    previous = token;
  }
  return out;
}

/**
 * A live answer as the page shows it: a recorded response gives its body (looked into twice, so
 * an envelope inside an envelope's body opens too), a JSON string its text, other JSON its text
 * indented, anything else the text itself. JSON is parsed only to see its shape.
 */
function liveAnswerText(text, rounds = 2) {
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return text;
  }
  const target = Array.isArray(value) ? value[0] : value;
  if (rounds > 0 && isRecordedAnswer(target)) return liveAnswerText(target.body, rounds - 1);
  if (!value) return "";
  return typeof value === "string" ? value : indentJsonText(text);
}

const JSON_TOKEN =
  /("(?:\\u[a-zA-Z0-9]{4}|\\[^u]|[^\\"])*"(\s*:)?|\b(?:true|false|null)\b|-?\d+(?:\.\d*)?(?:[eE][+-]?\d+)?)/g;

// Examples and answers arrive as text; the highlighter colours their tokens as written.
function highlightJson(source) {
  if (typeof source !== "string" || source === "") return "";
  const text = source.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  return text.replace(JSON_TOKEN, (match, _whole, colon) => {
    if (match[0] === '"') {
      if (colon) return '<span class="jk">' + match.slice(0, -1) + "</span>:";
      return '<span class="js">' + match + "</span>";
    }
    if (match === "true" || match === "false") return '<span class="jb">' + match + "</span>";
    return '<span class="jn">' + match + "</span>";
  });
}

// White space between tokens dropped, every token kept as written (the text is valid JSON).
function compactJsonText(text) {
  return text.replace(/("(?:\\.|[^"\\])*")|\s+/g, (match, string) => string || "");
}
