// The markup of the page's parts from the project's data: configuration cards, sidebar items and
// endpoint cards, whose body is built when the card is first needed. Every data text goes into
// markup escaped.
/* exported escapeHtml, byId, endpointsById, configCardHtml, sidebarItemHtml, endpointCardHtml, ensureCardBody */

const INFO_ICON =
  '<svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="var(--a)" stroke-width="2.5"><circle cx="12" cy="12" r="10"/><line x1="12" y1="16" x2="12" y2="12"/><line x1="12" y1="8" x2="12.01" y2="8"/></svg>';

const HTML_ENTITIES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };

function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (c) => HTML_ENTITIES[c]);
}

function byId(id) {
  return document.getElementById(id);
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
