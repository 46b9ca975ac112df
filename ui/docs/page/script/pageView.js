// The page's views and their controls: the project's data rendered into the shell, the landing
// and reference views, the cards opened one at a time, the filter, and the handlers attached
// once the page has loaded.
/* global quvoMockData */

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
