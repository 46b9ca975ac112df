// The configuration files, their checking, and the generated tables built from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "config/app_config.h"
#include "config/config_rules.h"
#include "core/json.h"
#include "core/private_files.h"
#include "tools/config_source.h"

namespace quvo::config {
namespace {

namespace fs = std::filesystem;
using core::Json;

// Takes the path from QUVO_SOURCE_DIR, not from the working directory. A file that cannot be read
// is recorded as a failure but does not stop the test: the text falls back to "null" and the
// caller receives a null Json.
Json load(const std::string& relative) {
  auto text = core::read_whole_file(fs::path(QUVO_SOURCE_DIR) / relative);
  EXPECT_TRUE(text) << relative;
  return Json::parse(text.value_or("null"));
}

// A real minisign public key file (comment line, key line), Base64-encoded.
const std::string k_pubkey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMDAwMTAyMDMwNDA1MDYwNwpSV1FBQVFJREJBVUdCMl"
    "JsWm1kb2FXcHJiRzF1YjNCeGNuTjBkWFozZUhsNmUzeDlmbitBZ1lLRAo=";

// read_config asks the callback whether an icon exists, which lets the tests look in the source
// tree. The default settings are empty, which switches the updater off and is not an error.
core::Result<ConfigSource> check(const Json& app, const Json& cap, BuildSettings settings = {}) {
  return read_config(app, cap, settings, [](const std::string& icon) {
    return fs::is_regular_file(fs::path(QUVO_SOURCE_DIR) / icon);
  });
}

// Run without build settings, so the committed files must be valid with the updater off, and the
// reason for that must be recorded.
TEST(ConfigFiles, TheCommittedFilesPass) {
  const auto result = check(load("config/app.json"), load("config/capabilities/main-window.json"));
  ASSERT_TRUE(result) << result.error();
  EXPECT_FALSE(result.value().updater_enabled);
  EXPECT_NE(result.value().updater_disabled_reason.find("no self-update"), std::string::npos);
}

// Three outcomes are kept apart: endpoint and key both good enable the updater, an empty endpoint
// disables it with a reason while the configuration stays valid, and a malformed value fails the
// whole reading.
TEST(ConfigFiles, UpdaterSettingsComeFromTheBuildSettings) {
  const Json app = load("config/app.json");
  const Json cap = load("config/capabilities/main-window.json");
  const std::string endpoint =
      "https://releases.example.test/quvo/releases/latest/download/latest.json";
  // Guards the constant itself. One of the bad rows relies on 152 being the right length, and a
  // slip in the split literal would otherwise show up as a puzzling refusal.
  ASSERT_EQ(k_pubkey.size(), 152u);
  auto on = check(app, cap, {endpoint, k_pubkey});
  ASSERT_TRUE(on) << on.error();
  EXPECT_TRUE(on.value().updater_enabled);
  EXPECT_EQ(on.value().updater_endpoint, endpoint);
  EXPECT_EQ(on.value().updater_pubkey, k_pubkey);
  EXPECT_EQ(on.value().install_mode, "passive");

  auto no_endpoint = check(app, cap, {"", k_pubkey});
  ASSERT_TRUE(no_endpoint);
  EXPECT_FALSE(no_endpoint.value().updater_enabled);
  EXPECT_NE(no_endpoint.value().updater_disabled_reason.find("endpoint"), std::string::npos);

  // Each row spoils one setting and keeps the other good. "not-a-key" has 9 characters and fails
  // on length; 152 letters A have the right length, so only the look at the contents can refuse
  // them. The second address is https but lacks the latest/download part of the path.
  struct Bad {
    BuildSettings settings;
    const char* mentions;
  } bad[] = {
      {{"http://releases.example.test/releases/latest/download/latest.json", k_pubkey}, "https"},
      {{"https://releases.example.test/latest.json", k_pubkey}, "latest/download/latest.json"},
      {{endpoint, "not-a-key"}, "152 characters"},
      {{endpoint, std::string(152, 'A')}, "minisign"},
  };
  // The error must name the offending rule and also the key path plugins.updater, so that a reader
  // of the message knows where to look.
  for (const auto& b : bad) {
    auto r = check(app, cap, b.settings);
    ASSERT_FALSE(r) << b.mentions;
    EXPECT_NE(r.error().find(b.mentions), std::string::npos) << r.error();
    EXPECT_NE(r.error().find("plugins.updater"), std::string::npos) << r.error();
  }
}

// Every row makes one edit to files that otherwise pass, so the error can be put down to that
// edit. For instance, minWidth 2000 is refused because it exceeds the window's width of 1280.
TEST(ConfigFiles, EachProblemIsNamedWithItsFileAndKey) {
  const Json app = load("config/app.json");
  const Json cap = load("config/capabilities/main-window.json");
  // The message is a fragment to be found in the error, not the whole text. A null message marks
  // an edit that must still be accepted.
  struct Case {
    std::function<void(Json&, Json&)> edit;
    const char* message;
  } cases[] = {
      {[](Json& a, Json&) { a["version"] = "1.0"; }, "config/app.json: version: \"1.0\" is not"},
      {[](Json& a, Json&) { a["version"] = "01.0.5"; }, "version"},
      {[](Json& a, Json&) { a["identifier"] = "quvo"; }, "identifier: must be a reverse domain"},
      {[](Json& a, Json&) { a["build"]["devUrl"] = "localhost:5173"; }, "build.devUrl"},
      {[](Json& a, Json&) { a["build"]["devUrl"] = "http://local host:1"; }, "build.devUrl"},
      {[](Json& a, Json&) { a["app"]["windows"][0]["minWidth"] = 2000; },
       "app.windows[0]: the size must lie between"},
      {[](Json& a, Json&) { a["app"]["windows"][0]["width"] = "1280"; },
       "app.windows[0].width: must be a whole number"},
      {[](Json& a, Json&) { a["app"]["windows"][0]["lable"] = "x"; },
       "app.windows[0].lable: unknown key"},
      {[](Json& a, Json&) { a["app"]["windows"][0]["url"] = "https://example.test/"; },
       "app.windows[0].url"},
      {[](Json& a, Json&) { a["app"]["windows"].push_back(a["app"]["windows"][0]); },
       "is given twice"},
      {[](Json& a, Json&) { a["app"]["security"]["csp"] = "default-src 'self'"; },
       "app.security.csp"},
      {[](Json& a, Json&) { a["bundle"]["icon"].push_back("icons/missing.png"); },
       "\"icons/missing.png\" does not exist"},
      {[](Json& a, Json&) { a["plugins"]["updater"]["pubkey"] = "$NO_SUCH_SETTING"; },
       "unknown build setting $NO_SUCH_SETTING"},
      {[](Json& a, Json&) { a["plugins"]["updater"]["windows"]["installMode"] = "loud"; },
       "installMode"},
      {[](Json&, Json& c) { c["windows"] = Json::array({"settings"}); },
       "main-window.json: windows: \"settings\" matches no window"},
      {[](Json&, Json& c) { c["permissions"].push_back("window|destroy_all"); }, nullptr},
      {[](Json&, Json& c) { c["permissions"].push_back("spawn|run"); },
       "\"spawn|run\" is not an operation"},
      {[](Json&, Json& c) { c["permissions"].push_back("app|version"); }, "granted twice"},
      {[](Json&, Json& c) {
         // A permission is either a plain string or an object that adds a path scope. This one is
         // granted in the object form to show that an operation without paths may not carry a
         // scope.
         c["permissions"].push_back({{"operation", "window|close"}, {"allow", {"$HOME/**"}}});
       },
       "\"window|close\" takes no path scope"},
      {[](Json&, Json& c) {
         // The operation does take a scope here, so the refusal is about the pattern: an absolute
         // path does not start from a known directory.
         c["permissions"].push_back(
             {{"operation", "fs|read_text_file"}, {"allow", {"/etc/**"}}, {"deny", Json::array()}});
       },
       "\"/etc/**\" is not a directory pattern"},
      {[](Json&, Json& c) { c["urlScope"]["allow"].push_back("https://example.test/*"); },
       "urlScope.allow"},
      {[](Json&, Json& c) { c["local"] = false; }, "local: must be true"},
  };
  for (const auto& c : cases) {
    // Fresh copies for each row keep one edit from leaking into the next.
    Json a = app, cap_copy = cap;
    c.edit(a, cap_copy);
    const auto r = check(a, cap_copy);
    if (!c.message) {
      EXPECT_TRUE(r) << "an unknown command of a known set is data, not an error: " << r.error();
      continue;
    }
    ASSERT_FALSE(r) << c.message;
    EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
  }
  // Several problems are all reported, one per line.
  Json a = app;
  // Two faults at once must give two lines joined by a single newline, with none at the end, hence
  // the count of 1 below.
  a["version"] = "x";
  a["identifier"] = "";
  const auto r = check(a, cap);
  ASSERT_FALSE(r);
  EXPECT_EQ(std::count(r.error().begin(), r.error().end(), '\n'), 1) << r.error();
}

// Leading zeros separate several of these cases: 1.0.05 and the pre-release 01 are refused, yet
// +001 is accepted because build metadata may have them. A leading v is refused here too.
TEST(ConfigFiles, SemanticVersionsAndDevelopmentAddresses) {
  for (const char* v :
       {"1.0.5", "0.0.0", "10.20.30", "1.0.0-rc.1", "1.0.0+build.5", "1.0.0-alpha+001"})
    EXPECT_TRUE(is_semantic_version(v)) << v;
  for (const char* v : {"1.0", "1.0.5.1", "v1.0.5", "1.0.05", "1.0.5-", "1.0.5-01", "", "1..5"})
    EXPECT_FALSE(is_semantic_version(v)) << v;
  for (const char* u : {"http://localhost:5173", "https://dev.example.test/app", "http://[::1]:80"})
    EXPECT_TRUE(is_http_origin_url(u)) << u;
  // Ports must fit 1 to 65535, so 0 and 99999 fail. The last address opens an IPv6 bracket and
  // never closes it.
  for (const char* u : {"localhost:5173", "ftp://x", "http://", "http://host:0",
                        "http://host:99999", "http://ho st", "http://[::1"})
    EXPECT_FALSE(is_http_origin_url(u)) << u;
}

// Reads the tables compiled into the program instead of the JSON files. The expected values are
// spelled out, so a deliberate change to the version, the window size or the permissions has to be
// made here as well.
TEST(GeneratedTables, HoldTheIdentityWindowAndCapability) {
  const AppConfig& app = app_config();
  EXPECT_EQ(app.product_name, "quvo");
  EXPECT_EQ(app.version, "1.0.5");
  EXPECT_EQ(app.identifier, "com.quvo.desktop");
  EXPECT_EQ(app.frontend_dist, "../dist");
  ASSERT_EQ(app.windows.size(), 1u);
  const WindowConfig& w = app.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "quvo");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1280, 800));
  EXPECT_EQ(std::make_pair(w.min_width, w.min_height), std::make_pair(1280, 800));
  EXPECT_EQ(std::make_pair(w.max_width, w.max_height), std::make_pair(3000, 2800));
  EXPECT_FALSE(w.devtools);
  EXPECT_EQ(app.icons.size(), 5u);
  EXPECT_EQ(app.icons[0], "icons/32x32.png");
  // A PNG begins with an eight-byte signature whose second byte is P. The size is asserted first
  // so that the index below stays in range.
  ASSERT_GT(app.window_icon_png.size(), 8u);
  EXPECT_EQ(app.window_icon_png[1], 'P');
  EXPECT_EQ(app.updater.install_mode, "passive");
  // Stated as a relation and not as a fixed value, because the endpoint and key come from the
  // build settings: the flag must be on exactly when both are present.
  EXPECT_EQ(app.updater.enabled, !app.updater.pubkey.empty() && !app.updater.endpoint.empty());

  const Capability& cap = main_window_capability();
  EXPECT_EQ(cap.identifier, "main-window");
  ASSERT_EQ(cap.windows.size(), 1u);
  EXPECT_EQ(cap.windows[0], "main");
  EXPECT_TRUE(cap.webviews.empty());
  // The set drops repeats, which is why it ends with one entry fewer than the list of grants.
  std::set<std::string_view> operations;
  for (const Grant& g : cap.grants) {
    operations.insert(g.operation);
    EXPECT_EQ(g.window, "main");
    EXPECT_TRUE(g.local);
  }
  EXPECT_EQ(operations.size(), 108u);
  EXPECT_EQ(cap.grants.size(), 109u);  // reveal is granted plain and scoped
  for (const char* refused : {"window|destroy", "window|set_focusable", "window|hide",
                              "window|set_size", "fs|remove", "shell|execute", "app|set_app_theme"})
    EXPECT_FALSE(operations.count(refused)) << refused;

  // Skips grants without a scope, so an operation granted both plain and scoped still yields its
  // scope whichever comes first. Null means that no scoped grant exists.
  auto scope_of = [&](std::string_view op) -> const PathScope* {
    for (const Grant& g : cap.grants)
      if (g.operation == op && g.scope) return g.scope;
    return nullptr;
  };
  const PathScope* write = scope_of("fs|write_text_file");
  const PathScope* read = scope_of("fs|read_text_file");
  ASSERT_TRUE(write && read);
  auto has = [](const PathScope* s, PathBase b) {
    return std::find(s->allow.begin(), s->allow.end(), b) != s->allow.end();
  };
  // The temporary directory may be read but not written. The sizes below, 7 against 6, would
  // expose any other directory added to or dropped from just one of the lists.
  EXPECT_TRUE(has(read, PathBase::Temp));
  EXPECT_FALSE(has(write, PathBase::Temp));
  EXPECT_TRUE(has(write, PathBase::Home));
  EXPECT_EQ(write->allow.size(), 6u);
  EXPECT_EQ(read->allow.size(), 7u);
  EXPECT_TRUE(scope_of("opener|open_path"));
  EXPECT_TRUE(scope_of("opener|reveal_item_in_dir"));

  EXPECT_EQ(cap.url_scope.operation, "opener|open_url");
  // Copied into a vector for a whole comparison, in which the order of the patterns counts too.
  EXPECT_EQ(std::vector<std::string_view>(cap.url_scope.allow.begin(), cap.url_scope.allow.end()),
            (std::vector<std::string_view>{"mailto:*", "tel:*", "http://*", "https://*"}));
}

}  // namespace
}  // namespace quvo::config
