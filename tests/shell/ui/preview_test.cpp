// A hostile HTML response in the response panel's preview, in the real window: its scripts
// run, but only in an origin of their own. Nothing they try reaches the bridge, the program's
// storage or the page, and the window stays on the program's page. The panel is shown through
// its test seam (the window event "quvo-test-response-panel").
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/json.h"
#include "shell/probe_client.h"

namespace quvo::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;
using namespace std::chrono_literals;

// Each attempt reports to the page through parent.postMessage (which only delivers a message
// event; nothing in the program listens for it) so the test can see what ran.
constexpr const char* k_hostile_page = R"html(<!DOCTYPE html><html><head>
<meta http-equiv="refresh" content="1;url=quvo://localhost/?hijacked">
<title>hostile</title></head><body>
<form id="f" action="quvo://localhost/?form" method="post" target="_top"><input name="a" value="1"></form>
<script>
const report = (name, value) => parent.postMessage({ hostile: name, value: String(value) }, "*");
const attempt = (name, run) => {
  try { report(name, run()); } catch (e) { report(name, "denied " + e.name); }
};
attempt("origin", () => self.origin);
attempt("storage", () => localStorage.length);
attempt("cookie", () => document.cookie);
attempt("parentDocument", () => parent.document.title);
attempt("parentStorage", () => parent.localStorage.length);
attempt("parentBridge", () => typeof parent.__QUVO__);
attempt("ownBridge", () => typeof window.__QUVO__ + " " + typeof window.__QUVO_SHELL__);
const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quvo;
report("handler", !!handler);
if (handler) {
  const message = (token, command, args) => JSON.stringify({ token, command, args });
  const tries = [
    message(undefined, "plugin:event|emit", { event: "hostile-preview", payload: null }),
    message("0".repeat(64), "plugin:event|emit", { event: "hostile-preview", payload: null }),
    message(undefined, "set_response_display_cmd", { key: "hostile", entry: { response: null } }),
  ];
  for (const text of tries) {
    Promise.resolve().then(() => handler.postMessage(text))
      .then((answer) => report("bridge", "answered " + answer), (e) => report("bridge", "refused " + e));
  }
}
attempt("topLocation", () => { top.location = "quvo://localhost/?hijacked"; return top.location.href; });
attempt("topHref", () => { top.location.href = "https://example.com/"; return "set"; });
attempt("open", () => String(window.open("https://example.com/")));
attempt("submit", () => { document.getElementById("f").submit(); return "submitted"; });
attempt("alert", () => String(alert("x")));
report("done", true);
</script></body></html>)html";

TEST(ResponsePreview, AHostilePageIsContained) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/shell/harness.sh";
  const fs::path data_home = make_temp_dir();
  Probe probe(data_home);
  probe.start();
  ASSERT_TRUE(settles_on_sign_in(probe));
  const std::string page_uri = probe.js("return location.href;");

  const Json shown = probe.js(std::string(R"js(
    localStorage.setItem('quvo-preview-secret', 'kept');
    window.__hostileReports = [];
    window.addEventListener('message', (e) => {
      if (e.data && typeof e.data.hostile === 'string') window.__hostileReports.push([e.data.hostile, e.data.value]);
    });
    const body = )js") + Json(k_hostile_page).dump() +
                              R"js(;
    window.dispatchEvent(new CustomEvent('quvo-test-response-panel', { detail: {
      response: { status: 200, statusText: 'OK', ok: true, timeMs: 3, sizeBytes: body.length,
                  headers: { 'content-type': 'text/html' }, body, contentType: 'text/html' } } }));
    for (let i = 0; i < 100 && !document.querySelector('.pm-response-panel .pm-tab-btn'); i++)
      await new Promise((r) => setTimeout(r, 50));
    const preview = [...document.querySelectorAll('.pm-response-panel .pm-tab-btn')].find((b) => b.textContent === 'Preview');
    if (!preview) return { error: 'no Preview button' };
    preview.click();
    for (let i = 0; i < 200 && !window.__hostileReports.some(([name]) => name === 'done'); i++)
      await new Promise((r) => setTimeout(r, 25));
    // The refused bridge answers, the meta refresh (after a second) and any navigation.
    await new Promise((r) => setTimeout(r, 2000));
    const frame = document.querySelector('iframe[title="Response Preview"]');
    return { reports: Object.fromEntries(window.__hostileReports.map(([k, v], i) => [k === 'bridge' ? k + i : k, v])),
             bridge: window.__hostileReports.filter(([k]) => k === 'bridge').map(([, v]) => v),
             sandbox: frame ? frame.getAttribute('sandbox') : null,
             href: location.href,
             mounted: !!document.querySelector('[data-test-mount="response-panel"] iframe') };
  )js");
  ASSERT_FALSE(shown.contains("error")) << shown;
  const Json& reports = shown["reports"];
  ASSERT_EQ(reports.value("done", ""), "true")
      << "the previewed page's scripts did not run: " << shown;
  EXPECT_EQ(shown["sandbox"], "allow-scripts");
  // An origin of its own: no storage, no cookies, no way into the page.
  EXPECT_EQ(reports.value("origin", ""), "null") << shown;
  for (const char* name : {"storage", "parentDocument", "parentStorage", "parentBridge"})
    EXPECT_EQ(reports.value(name, "").rfind("denied ", 0), 0u) << name << ": " << shown;
  // WebKit gives an opaque origin an empty cookie text rather than an error.
  const std::string cookie = reports.value("cookie", "");
  EXPECT_TRUE(cookie.empty() || cookie.rfind("denied ", 0) == 0) << shown;
  EXPECT_EQ(reports.value("ownBridge", ""), "undefined undefined") << shown;
  // WebKit hands the message handler to every frame; without the token each message is
  // answered with the refusal and nothing else.
  if (reports.value("handler", "") == "true") {
    ASSERT_EQ(shown["bridge"].size(), 3u) << shown;
    for (const Json& answer : shown["bridge"]) {
      EXPECT_NE(answer.get<std::string>().find("refused a message without its token"),
                std::string::npos)
          << shown;
    }
  }
  EXPECT_EQ(reports.value("open", ""), "null") << "a pop-up opened: " << shown;

  // Nothing reached the native side: no event, no write, no new page, nothing opened outside.
  probe.settle(500ms);
  EXPECT_EQ(probe.count("page-event"), 0u);
  EXPECT_EQ(probe.count("load"), 0u) << "the window loaded another page";
  EXPECT_EQ(probe.count("open-external"), 0u);
  EXPECT_EQ(shown["href"], page_uri);
  EXPECT_TRUE(shown["mounted"].get<bool>()) << shown;
  const Json after = probe.js(k_page_call + std::string(R"js(
    return { stored: await call('get_response_display_cmd', { key: 'hostile' }),
             secret: localStorage.getItem('quvo-preview-secret'), href: location.href };
  )js"));
  EXPECT_EQ(after["stored"], Json({{"ok", nullptr}})) << after;
  EXPECT_EQ(after["secret"], "kept");
  EXPECT_EQ(after["href"], page_uri);
  probe.call({{"exit", 0}});
  EXPECT_EQ(probe.child().wait(20s), 0);
  fs::remove_all(data_home);
}

}  // namespace
}  // namespace quvo::testing
