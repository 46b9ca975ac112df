// Try it out: a card's test values and edited body sent to the endpoint from the reader's
// browser, with the bearer token the Authorize dialog holds, and the answer shown in the card.
/* global quvoMockData */
/* exported toggleTryItOut, executeTestRequest, openAuthModal, closeAuthModal, onAuthModalKey, saveAuthToken */
let globalBearerToken = "";

const LOCK_ICON =
  '<svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2.5"><rect x="3" y="11" width="18" height="11" rx="2"/><path d="M7 11V7a5 5 0 0 1 10 0v4"/></svg>';
const KEY_ICON =
  '<svg width="12" height="12" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2.5"><path d="M21 2l-2 2m-7.61 7.61a5.5 5.5 0 1 1-7.778 7.778 5.5 5.5 0 0 1 7.777-7.777zm0 0L15.5 7.5m0 0l3 3L22 7l-3-3-3.5 3.5z"/></svg>';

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
