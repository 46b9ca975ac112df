// The generated documentation page's own script. It stands alone in the saved file, behind the
// statement that reads quvoMockData from the page's data block, and runs in the reader's browser: it fills the page
// from that data, switches views, opens cards, filters, and sends try-it-out requests. Every
// data text goes into markup escaped, and handlers find the endpoint's values by its id, so no
// data text is ever spelled into handler source. A card's body is built when it is first
// opened, so a large project's page is ready at once.
/* global quvoMockData */
let globalBearerToken = "";

const LOCK_ICON =
  '<svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2.5"><rect x="3" y="11" width="18" height="11" rx="2"/><path d="M7 11V7a5 5 0 0 1 10 0v4"/></svg>';
const KEY_ICON =
  '<svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2.5"><path d="M21 2l-2 2m-7.61 7.61a5.5 5.5 0 1 1-7.778 7.778 5.5 5.5 0 0 1 7.777-7.777zm0 0L15.5 7.5m0 0l3 3L22 7l-3-3-3.5 3.5z"/></svg>';
const INFO_ICON =
  '<svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="var(--a)" stroke-width="2.5"><circle cx="12" cy="12" r="10"/><line x1="12" y1="16" x2="12" y2="12"/><line x1="12" y1="8" x2="12.01" y2="8"/></svg>';

const HTML_ENTITIES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };

function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (c) => HTML_ENTITIES[c]);
}

function byId(id) {
  return document.getElementById(id);
}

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

function hasRequestExample(example) {
  return example !== undefined && example !== null && example !== "" && example !== false && example !== 0;
}

function markPlaceholders(escapedPath) {
  return escapedPath.replace(
    /\{\{[^}]+\}\}/g,
    (match) => '<span style="color:var(--a-l);font-weight:600">' + match + "</span>",
  );
}

function methodPill(method) {
  return '<span class="m-pill ' + escapeHtml(method) + '">' + escapeHtml(method) + "</span>";
}

// The endpoints by id: the page's handlers look their values up here.
const endpointsById = new Map();

function configCardHtml(card) {
  return (
    '<div class="config-card"><div class="config-card-hd">' +
    INFO_ICON +
    escapeHtml(card.label) +
    '</div><div class="config-card-value">' +
    escapeHtml(card.value) +
    '</div><div class="config-card-desc">' +
    escapeHtml(card.desc) +
    "</div></div>"
  );
}

function sidebarItemHtml(endpoint) {
  return (
    '<button type="button" class="sb-ep-item" id="sidebar-link-' +
    escapeHtml(endpoint.id) +
    '" aria-controls="endpoint-card-' +
    escapeHtml(endpoint.id) +
    '">' +
    methodPill(endpoint.method) +
    '<span class="sb-ep-name">' +
    escapeHtml(endpoint.path) +
    "</span></button>"
  );
}

function parameterRows(parameters) {
  if (!Array.isArray(parameters) || parameters.length === 0) {
    return '<tr><td colspan="2" style="color:var(--ink4);font-style:italic">No parameter signatures required for this route gateway.</td></tr>';
  }
  return parameters
    .map(
      (p) =>
        '<tr><td style="width:35%"><span class="p-name">' +
        escapeHtml(p.name) +
        '</span><span style="color:var(--ink4);font-size:10px;margin-left:4px">(' +
        escapeHtml(p.in) +
        ")</span>" +
        (p.required === true ? '<span class="p-req">required</span>' : "") +
        '<span class="p-type">' +
        escapeHtml(p.type) +
        '</span><input type="text" class="p-input" data-param-name="' +
        escapeHtml(p.name) +
        '" data-param-in="' +
        escapeHtml(p.in) +
        '" placeholder="Enter test value..."></td><td><div class="p-desc">' +
        escapeHtml(p.desc) +
        "</div></td></tr>",
    )
    .join("");
}

/** The card's head, and an empty body that is filled when the card is first needed. */
function endpointCardHtml(endpoint) {
  return (
    '<div class="sw-item ' +
    escapeHtml(endpoint.method) +
    '" id="endpoint-card-' +
    escapeHtml(endpoint.id) +
    '"><button type="button" class="sw-header" aria-expanded="false">' +
    methodPill(endpoint.method) +
    '<span class="sw-path">' +
    markPlaceholders(escapeHtml(endpoint.path)) +
    '</span><span class="sw-summary">' +
    escapeHtml(endpoint.summary) +
    '</span></button><div class="sw-content"></div></div>'
  );
}

// JSON examples arrive as their text, printed token by token: the editor holds that text, so
// big integers, key order and repeated keys reach the reader and the server as stored. A text
// example shows as a quoted JSON string.
function editorText(endpoint) {
  return endpoint.requestExampleIsJson ? endpoint.requestExample : JSON.stringify(endpoint.requestExample, null, 2);
}

// White space between tokens dropped, every token kept as written (the text is valid JSON).
function compactJsonText(text) {
  return text.replace(/("(?:\\.|[^"\\])*")|\s+/g, (match, string) => string || "");
}

function endpointBodyHtml(endpoint) {
  const id = escapeHtml(endpoint.id);
  const hasExample = hasRequestExample(endpoint.requestExample);
  const requestCode = hasExample ? highlightJson(endpoint.requestExample) : "// No body payload data mapping required";
  const responseCode = highlightJson(endpoint.responseExample);
  return (
    '<p style="color:var(--ink2);font-size:13px;line-height:1.6;margin-bottom:16px">' +
    escapeHtml(endpoint.description) +
    '</p><div class="sw-sub-title-row"><span class="sw-sub-title">Parameters Specifications</span><button type="button" class="btn-try" id="btn-try-' +
    id +
    '">Try it out</button></div><table class="params-table"><thead><tr><th>Parameter Configuration</th><th>Description Mapping</th></tr></thead><tbody>' +
    parameterRows(endpoint.parameters) +
    '</tbody></table><button type="button" class="btn-execute" id="btn-exec-' +
    id +
    '">Execute Request Node</button><div class="code-grid"><div class="code-box"><div class="code-box-hd"><span class="code-box-label">REQUEST PAYLOAD JSON</span></div><pre tabindex="0" id="pre-req-' +
    id +
    '"><code>' +
    requestCode +
    "</code></pre>" +
    (hasExample
      ? '<textarea class="payload-editor" id="editor-req-' +
        id +
        '">' +
        escapeHtml(editorText(endpoint)) +
        "</textarea>"
      : "") +
    '</div><div class="code-box"><div class="code-box-hd"><span class="code-box-label">LIVE SERVER TRANSACTION RESPONSE</span><span class="code-box-status" id="res-status-' +
    id +
    '"></span></div><pre tabindex="0" id="pre-res-' +
    id +
    '">' +
    (responseCode
      ? "<code>" + responseCode + "</code>"
      : '<code style="color:var(--ink4)">// Execute request node interface in sandbox staging ground...</code>') +
    "</pre></div></div>"
  );
}

/** Fills a card's body the first time it is opened or used. */
function ensureCardBody(id) {
  const card = byId("endpoint-card-" + id);
  const content = card.querySelector(".sw-content");
  if (!content.hasAttribute("data-filled")) {
    content.innerHTML = endpointBodyHtml(endpointsById.get(id));
    content.setAttribute("data-filled", "true");
  }
  return card;
}

const idAfter = (element, prefix) => element.id.slice(prefix.length);

function onReferenceClick(event) {
  const card = event.target.closest(".sw-item");
  if (!card) return;
  const id = idAfter(card, "endpoint-card-");
  if (event.target.closest(".sw-header")) toggleAccordion(id);
  else if (event.target.closest(".btn-try")) toggleTryItOut(id);
  else if (event.target.closest(".btn-execute")) {
    const endpoint = endpointsById.get(id);
    executeTestRequest(endpoint.id, endpoint.method, endpoint.path);
  }
}

function onSidebarClick(event) {
  const item = event.target.closest(".sb-ep-item");
  if (item) scrollToAndExpand(idAfter(item, "sidebar-link-"));
}

function renderQuvoDocs(data) {
  byId("page-title").textContent = data.title + " - Quvo Engine";
  byId("project-title").textContent = data.title;
  byId("doc-main-title").textContent = data.title;
  byId("project-version").textContent = data.version;
  const landing = data.landingConfig;
  byId("land-config-tag").textContent = landing.heroTag;
  byId("land-config-title").textContent = landing.heroTitle;
  byId("land-config-desc").textContent = landing.heroDescription;
  byId("land-config-grid").innerHTML = landing.envConfigCards.map(configCardHtml).join("");

  endpointsById.clear();
  const sidebar = [];
  const reference = [];
  for (const section of data.sections) {
    const group = escapeHtml(section.groupName);
    sidebar.push('<div class="sb-folder-hd"><span>' + group + '</span></div><div class="sb-folder-container">');
    reference.push('<section class="ref-section"><div class="section-tag">' + group + "</div>");
    for (const endpoint of section.endpoints) {
      endpointsById.set(endpoint.id, endpoint);
      sidebar.push(sidebarItemHtml(endpoint));
      reference.push(endpointCardHtml(endpoint));
    }
    sidebar.push("</div>");
    reference.push("</section>");
  }
  byId("sidebar-dynamic-tree").innerHTML = sidebar.join("");
  byId("ref-sections-wrapper").innerHTML = reference.join("");
}

function showView(view) {
  const landing = view === "landing";
  byId("view-landing").style.display = landing ? "block" : "none";
  byId("view-reference").style.display = landing ? "none" : "block";
  byId("welcome-menu-item").classList.toggle("on", landing);
  if (landing) for (const item of document.querySelectorAll(".sb-ep-item")) item.classList.remove("on");
}

function setExpanded(card, expanded) {
  card.classList.toggle("expanded", expanded);
  card.querySelector(".sw-header").setAttribute("aria-expanded", String(expanded));
}

function closeEveryCard() {
  for (const card of document.querySelectorAll(".sw-item")) setExpanded(card, false);
  for (const item of document.querySelectorAll(".sb-ep-item")) item.classList.remove("on");
}

function openCard(id) {
  setExpanded(ensureCardBody(id), true);
  byId("sidebar-link-" + id).classList.add("on");
}

function toggleAccordion(id) {
  showView("reference");
  const wasOpen = byId("endpoint-card-" + id).classList.contains("expanded");
  closeEveryCard();
  if (!wasOpen) openCard(id);
}

function scrollToAndExpand(id) {
  showView("reference");
  closeEveryCard();
  openCard(id);
  byId("endpoint-card-" + id).scrollIntoView({ behavior: "smooth", block: "center" });
}

function toggleTryItOut(id) {
  const card = ensureCardBody(id);
  const button = byId("btn-try-" + id);
  const entering = !button.classList.contains("testing");
  button.classList.toggle("testing", entering);
  button.textContent = entering ? "Cancel Sandbox" : "Try it out";
  byId("btn-exec-" + id).style.display = entering ? "block" : "none";
  for (const input of card.querySelectorAll(".p-input")) input.style.display = entering ? "block" : "none";
  const editor = byId("editor-req-" + id);
  if (editor) {
    byId("pre-req-" + id).style.display = entering ? "none" : "block";
    editor.style.display = entering ? "block" : "none";
  }
}

function showOutcome(id, statusText, colour, areaHtml) {
  const status = byId("res-status-" + id);
  status.textContent = statusText;
  status.style.color = colour;
  byId("pre-res-" + id).innerHTML = areaHtml;
}

function showFailure(id, statusText, detail) {
  showOutcome(id, statusText, "var(--del)", '<code style="color:var(--del)">' + escapeHtml(detail) + "</code>");
}

/** Replaces every {{name}} with the variable's value as plain text, variable after variable. */
function substituteVariables(path, envVars) {
  let url = path;
  if (!envVars) return url;
  for (const name of Object.keys(envVars)) url = url.split("{{" + name + "}}").join(String(envVars[name]));
  return url;
}

function parseTestUrl(text) {
  try {
    return new URL(text);
  } catch {
    try {
      return new URL(text, window.location.origin);
    } catch {
      return null;
    }
  }
}

async function executeTestRequest(id, method, path) {
  ensureCardBody(id);
  const status = byId("res-status-" + id);
  status.textContent = "Sending Dynamic Request...";
  status.style.color = "var(--put)";

  const substituted = substituteVariables(path, quvoMockData.envVars);
  const url = parseTestUrl(substituted);
  if (!url) {
    showFailure(id, "Invalid URL", "Invalid URL: " + substituted);
    return;
  }

  // Header names compare without case; a later value replaces an earlier one.
  const headers = [["Content-Type", "application/json"]];
  const setHeader = (name, value) => {
    const lower = name.toLowerCase();
    const kept = headers.filter(([existing]) => existing.toLowerCase() !== lower);
    headers.length = 0;
    headers.push(...kept, [name, value]);
  };
  for (const input of byId("endpoint-card-" + id).querySelectorAll(".p-input")) {
    if (input.value === "") continue;
    const name = input.getAttribute("data-param-name");
    if (input.getAttribute("data-param-in") === "header") setHeader(name, input.value);
    else url.searchParams.append(name, input.value);
  }
  if (globalBearerToken)
    setHeader(
      "Authorization",
      globalBearerToken.startsWith("Bearer ") ? globalBearerToken : "Bearer " + globalBearerToken,
    );

  let body;
  const editor = byId("editor-req-" + id);
  if (editor && (method === "POST" || method === "PUT" || method === "PATCH")) {
    try {
      JSON.parse(editor.value);
      body = compactJsonText(editor.value);
    } catch (error) {
      showFailure(id, "Malformed Input JSON Body", "JSON Parsing Syntax Exception: " + (error && error.message));
      return;
    }
  }

  try {
    const requestHeaders = new Headers();
    for (const [name, value] of headers) requestHeaders.set(name, value);
    const started = performance.now();
    const response = await fetch(url.href, { method, headers: requestHeaders, body });
    const elapsed = Math.round(performance.now() - started);
    const text = liveAnswerText(await response.text());
    const ok = response.status >= 200 && response.status <= 299;
    showOutcome(
      id,
      response.status + " " + response.statusText + " (" + elapsed + "ms)",
      ok ? "var(--get)" : "var(--del)",
      "<code>" + highlightJson(text) + "</code>",
    );
  } catch (error) {
    showFailure(id, "Network Pipeline Failure", "Fetch pipeline system error details: " + (error && error.message));
  }
}

function openAuthModal() {
  byId("auth-modal").style.display = "flex";
  byId("auth-token-input").focus();
}

// Focus goes back to the Authorize button, where a keyboard user opened the dialog.
function closeAuthModal() {
  const modal = byId("auth-modal");
  const hadFocus = modal.contains(document.activeElement);
  modal.style.display = "none";
  const button = byId("auth-trigger-btn");
  if (hadFocus && button) button.focus();
}

// Handled keys are consumed: Enter would otherwise press the Authorize button that the focus
// has just returned to, and open the dialog again.
function onAuthModalKey(event) {
  const saving = event.key === "Enter" && event.target === byId("auth-token-input");
  if (event.key !== "Escape" && !saving) return;
  event.preventDefault();
  if (saving) saveAuthToken();
  else closeAuthModal();
}

function saveAuthToken() {
  globalBearerToken = byId("auth-token-input").value.trim();
  const button = byId("auth-trigger-btn");
  if (button) {
    button.classList.toggle("active", globalBearerToken !== "");
    button.innerHTML = globalBearerToken ? KEY_ICON + " Authorized" : LOCK_ICON + " Authorize Key";
  }
  closeAuthModal();
}

function filterEndpoints() {
  const query = byId("api-search").value.toLowerCase();
  for (const card of document.querySelectorAll(".sw-item")) {
    const path = card.querySelector(".sw-path").textContent.toLowerCase();
    const summary = card.querySelector(".sw-summary").textContent.toLowerCase();
    const shown = path.includes(query) || summary.includes(query);
    card.style.display = shown ? "block" : "none";
    const item = byId("sidebar-link-" + card.id.slice("endpoint-card-".length));
    if (item) item.style.display = shown ? "flex" : "none";
  }
}

// Enter in the filter opens the first endpoint still shown and puts the focus on its card.
function onFilterKey(event) {
  if (event.key !== "Enter") return;
  const first = [...document.querySelectorAll(".sb-ep-item")].find((item) => item.style.display !== "none");
  if (!first) return;
  event.preventDefault();
  const id = idAfter(first, "sidebar-link-");
  scrollToAndExpand(id);
  byId("endpoint-card-" + id)
    .querySelector(".sw-header")
    .focus({ preventScroll: true });
}

// The shell's own controls; attached here because the page allows no inline handlers.
function bindPageShell() {
  document.querySelector("#topbar .brand").addEventListener("click", () => showView("landing"));
  byId("welcome-menu-item").addEventListener("click", () => showView("landing"));
  byId("api-search").addEventListener("input", filterEndpoints);
  byId("api-search").addEventListener("keydown", onFilterKey);
  byId("auth-modal").addEventListener("keydown", onAuthModalKey);
  byId("sidebar-dynamic-tree").addEventListener("click", onSidebarClick);
  byId("ref-sections-wrapper").addEventListener("click", onReferenceClick);
  const authButton = byId("auth-trigger-btn");
  if (authButton) authButton.addEventListener("click", openAuthModal);
  document.querySelector("#auth-modal .btn-mdl.close").addEventListener("click", closeAuthModal);
  document.querySelector("#auth-modal .btn-mdl.save").addEventListener("click", saveAuthToken);
}

document.addEventListener("DOMContentLoaded", () => {
  bindPageShell();
  renderQuvoDocs(quvoMockData);
});
