#include "tools/config_source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <set>
#include <sstream>
#include <utility>

#include "config/config_rules.h"

namespace quvo::config {
namespace {

using core::Json;

constexpr std::string_view k_manifest_suffix = "/releases/latest/download/latest.json";
constexpr std::size_t k_pubkey_length = 152;

// Operation sets the shell and its plugins offer, and the ones that take a path scope.
constexpr std::array<std::string_view, 15> k_sets = {
    "app",    "event",  "image", "menu",   "path",    "resources", "tray",   "webview",
    "window", "dialog", "fs",    "opener", "process", "shell",     "updater"};
constexpr std::array<std::string_view, 4> k_path_scoped = {
    "fs|read_text_file", "fs|write_text_file", "opener|open_path", "opener|reveal_item_in_dir"};

struct BaseName {
  std::string_view name;
  PathBase base;
};
constexpr std::array<BaseName, 7> k_bases = {{{"$HOME", PathBase::Home},
                                              {"$DOWNLOAD", PathBase::Download},
                                              {"$DOCUMENT", PathBase::Document},
                                              {"$DESKTOP", PathBase::Desktop},
                                              {"$APPLOCALDATA", PathBase::AppLocalData},
                                              {"$APPDATA", PathBase::AppData},
                                              {"$TEMP", PathBase::Temp}}};

std::string_view base_enum_name(PathBase b) {
  switch (b) {
    case PathBase::Home:
      return "Home";
    case PathBase::Download:
      return "Download";
    case PathBase::Document:
      return "Document";
    case PathBase::Desktop:
      return "Desktop";
    case PathBase::AppLocalData:
      return "AppLocalData";
    case PathBase::AppData:
      return "AppData";
    case PathBase::Temp:
      return "Temp";
  }
  return "Home";
}

// Collects every problem of one document, each with its file and key.
class Checker {
 public:
  Checker(std::string file, std::vector<std::string>& errors)
      : file_(std::move(file)), errors_(errors) {}

  void fail(const std::string& where, const std::string& what) {
    errors_.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  // The object at `where`, refusing keys it does not know (typos never pass silently).
  const Json* object(const Json& parent, const std::string& where, const std::string& key,
                     std::initializer_list<std::string_view> known, bool required = true) {
    const Json* v = member(parent, key);
    const std::string at = join(where, key);
    if (!v) {
      if (required) fail(at, "missing");
      return nullptr;
    }
    if (!v->is_object()) {
      fail(at, "must be an object");
      return nullptr;
    }
    only_known(*v, at, known);
    return v;
  }

  void only_known(const Json& obj, const std::string& at,
                  std::initializer_list<std::string_view> known) {
    for (const auto& [k, _] : obj.items()) {
      if (std::find(known.begin(), known.end(), k) == known.end()) fail(join(at, k), "unknown key");
    }
  }

  std::string text(const Json& parent, const std::string& where, const std::string& key,
                   bool allow_empty = false) {
    const Json* v = member(parent, key);
    const std::string at = join(where, key);
    if (!v) {
      fail(at, "missing");
      return {};
    }
    if (!v->is_string()) {
      fail(at, "must be a text");
      return {};
    }
    std::string s = v->get<std::string>();
    if (s.empty() && !allow_empty) fail(at, "must not be empty");
    return s;
  }

  int integer(const Json& parent, const std::string& where, const std::string& key) {
    const Json* v = member(parent, key);
    const std::string at = join(where, key);
    if (!v) {
      fail(at, "missing");
      return 0;
    }
    if (!v->is_number_integer() || v->get<long long>() < 1 || v->get<long long>() > 100000) {
      fail(at, "must be a whole number from 1 to 100000");
      return 0;
    }
    return v->get<int>();
  }

  bool boolean(const Json& parent, const std::string& where, const std::string& key) {
    const Json* v = member(parent, key);
    const std::string at = join(where, key);
    if (!v || !v->is_boolean()) {
      fail(at, v ? "must be true or false" : "missing");
      return false;
    }
    return v->get<bool>();
  }

  std::vector<std::string> texts(const Json& parent, const std::string& where,
                                 const std::string& key) {
    std::vector<std::string> out;
    const Json* v = member(parent, key);
    const std::string at = join(where, key);
    if (!v || !v->is_array()) {
      fail(at, v ? "must be a list" : "missing");
      return out;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
      if (!(*v)[i].is_string()) {
        fail(at + "[" + std::to_string(i) + "]", "must be a text");
        continue;
      }
      out.push_back((*v)[i].get<std::string>());
    }
    return out;
  }

  static const Json* member(const Json& parent, const std::string& key) {
    if (!parent.is_object()) return nullptr;
    auto it = parent.find(key);
    return it == parent.end() ? nullptr : &*it;
  }
  static std::string join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }

 private:
  std::string file_;
  std::vector<std::string>& errors_;
};

bool is_label(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '/' ||
           c == ':';
  });
}

bool is_base64(std::string_view s) {
  if (s.empty() || s.size() % 4 != 0) return false;
  std::size_t pad = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '=') {
      if (i + 2 < s.size()) return false;
      ++pad;
    } else if (pad || !(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/')) {
      return false;
    }
  }
  return true;
}

std::string base64_decode(std::string_view s) {
  auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : 63;
  };
  std::string out;
  unsigned buf = 0;
  int bits = 0;
  for (char c : s) {
    if (c == '=') break;
    buf = (buf << 6) | static_cast<unsigned>(val(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buf >> bits) & 0xFF));
    }
  }
  return out;
}

// A minisign public key file: a comment line and a key line (Base64 of "Ed", an 8-byte key id
// and the 32-byte key), the whole Base64-encoded again.
std::string pubkey_problem(std::string_view key) {
  if (key.size() != k_pubkey_length || !is_base64(key))
    return "must be a minisign public key file in Base64 (152 characters)";
  const std::string file = base64_decode(key);
  const std::size_t nl = file.find('\n');
  if (nl == std::string::npos || file.rfind("untrusted comment:", 0) != 0)
    return "does not decode to a minisign public key file (comment line, then key line)";
  std::string line = file.substr(nl + 1);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (!is_base64(line) || base64_decode(line).size() != 42 || base64_decode(line).rfind("Ed", 0))
    return "the key line is not an Ed25519 minisign public key";
  return {};
}

std::string cpp_string(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string sv_list(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) out += "    " + cpp_string(s) + "sv,\n";
  return out;
}

void read_app(Checker& c, const Json& app, const BuildSettings& settings,
              const std::function<bool(const std::string&)>& icon_exists, ConfigSource& out) {
  if (!app.is_object()) {
    c.fail("", "must be a JSON object");
    return;
  }
  c.only_known(app, "",
               {"productName", "version", "identifier", "build", "app", "bundle", "plugins"});
  out.product_name = c.text(app, "", "productName");
  out.version = c.text(app, "", "version");
  if (!out.version.empty() && !is_semantic_version(out.version))
    c.fail("version", "\"" + out.version + "\" is not a semantic version (such as 1.2.3)");
  out.identifier = c.text(app, "", "identifier");
  if (!out.identifier.empty() &&
      (!is_identifier_list(out.identifier, false) || out.identifier.find('.') == std::string::npos))
    c.fail("identifier", "must be a reverse domain name such as com.example.app");

  if (const Json* build = c.object(app, "", "build", {"frontendDist", "devUrl"})) {
    out.frontend_dist = c.text(*build, "build", "frontendDist");
    out.dev_url = c.text(*build, "build", "devUrl");
    if (!out.dev_url.empty() && !is_http_origin_url(out.dev_url))
      c.fail("build.devUrl", "\"" + out.dev_url + "\" is not an http(s) address");
  }

  if (const Json* a = c.object(app, "", "app", {"windows", "security"})) {
    const Json* windows = Checker::member(*a, "windows");
    if (!windows || !windows->is_array() || windows->empty()) {
      c.fail("app.windows", "must be a list of at least one window");
    } else {
      std::set<std::string> labels;
      for (std::size_t i = 0; i < windows->size(); ++i) {
        const std::string at = "app.windows[" + std::to_string(i) + "]";
        const Json& w = (*windows)[i];
        if (!w.is_object()) {
          c.fail(at, "must be an object");
          continue;
        }
        c.only_known(w, at,
                     {"label", "url", "title", "width", "height", "minWidth", "minHeight",
                      "maxWidth", "maxHeight", "devtools"});
        WindowSource ws;
        ws.label = c.text(w, at, "label");
        if (!ws.label.empty() && !is_label(ws.label))
          c.fail(at + ".label", "may hold only letters, digits, '-', '_', '/' and ':'");
        if (!labels.insert(ws.label).second) c.fail(at + ".label", "is given twice");
        ws.url = c.text(w, at, "url");
        if (ws.url.find("://") != std::string::npos || ws.url.rfind('/', 0) == 0)
          c.fail(at + ".url", "must be a relative page of the stored interface");
        ws.title = c.text(w, at, "title", true);
        ws.width = c.integer(w, at, "width");
        ws.height = c.integer(w, at, "height");
        ws.min_width = c.integer(w, at, "minWidth");
        ws.min_height = c.integer(w, at, "minHeight");
        ws.max_width = c.integer(w, at, "maxWidth");
        ws.max_height = c.integer(w, at, "maxHeight");
        ws.devtools = c.boolean(w, at, "devtools");
        if (ws.min_width > ws.width || ws.width > ws.max_width || ws.min_height > ws.height ||
            ws.height > ws.max_height)
          c.fail(at, "the size must lie between the minimum and the maximum size");
        out.windows.push_back(std::move(ws));
      }
    }
    if (const Json* sec = c.object(*a, "app", "security", {"csp", "assetProtocol"})) {
      const Json* csp = Checker::member(*sec, "csp");
      if (!csp || !csp->is_null())
        c.fail("app.security.csp", "must be null: the shell sets no content-security policy");
      if (const Json* ap = c.object(*sec, "app.security", "assetProtocol", {"enable", "scope"})) {
        if (c.boolean(*ap, "app.security.assetProtocol", "enable"))
          c.fail("app.security.assetProtocol.enable", "the asset protocol is not offered");
        if (!c.texts(*ap, "app.security.assetProtocol", "scope").empty())
          c.fail("app.security.assetProtocol.scope", "must be empty");
      }
    }
  }

  if (const Json* bundle = c.object(app, "", "bundle", {"icon"})) {
    out.icons = c.texts(*bundle, "bundle", "icon");
    if (out.icons.empty()) c.fail("bundle.icon", "must name the icon files");
    for (const auto& icon : out.icons) {
      if (!icon_exists(icon)) c.fail("bundle.icon", "file \"" + icon + "\" does not exist");
    }
    if (std::find(out.icons.begin(), out.icons.end(), "icons/32x32.png") == out.icons.end())
      c.fail("bundle.icon", "must hold icons/32x32.png, the window icon");
  }

  const Json* plugins = c.object(app, "", "plugins", {"updater"});
  const Json* up =
      plugins ? c.object(*plugins, "plugins", "updater", {"endpoints", "pubkey", "windows"})
              : nullptr;
  if (!up) return;
  auto substitute = [&](const std::string& at, const std::string& value) -> std::string {
    if (value.empty() || value[0] != '$') return value;
    if (value == "$UPDATER_ENDPOINT") return settings.updater_endpoint;
    if (value == "$UPDATER_PUBKEY") return settings.updater_pubkey;
    c.fail(at, "unknown build setting " + value);
    return {};
  };
  const auto endpoints = c.texts(*up, "plugins.updater", "endpoints");
  if (endpoints.size() != 1) c.fail("plugins.updater.endpoints", "must list exactly one address");
  if (!endpoints.empty())
    out.updater_endpoint = substitute("plugins.updater.endpoints", endpoints[0]);
  out.updater_pubkey =
      substitute("plugins.updater.pubkey", c.text(*up, "plugins.updater", "pubkey", true));
  if (const Json* win = c.object(*up, "plugins.updater", "windows", {"installMode"})) {
    out.install_mode = c.text(*win, "plugins.updater.windows", "installMode");
    if (!out.install_mode.empty() && out.install_mode != "passive" &&
        out.install_mode != "basicUi" && out.install_mode != "quiet")
      c.fail("plugins.updater.windows.installMode", "must be passive, basicUi or quiet");
  }
  if (!out.updater_endpoint.empty()) {
    const std::string_view e = out.updater_endpoint;
    if (e.rfind("https://", 0) != 0 || !is_http_origin_url(e) ||
        e.size() < k_manifest_suffix.size() ||
        e.substr(e.size() - k_manifest_suffix.size()) != k_manifest_suffix)
      c.fail("plugins.updater.endpoints",
             "the updater endpoint must be an https address ending in " +
                 std::string(k_manifest_suffix));
  }
  if (!out.updater_pubkey.empty()) {
    if (const std::string p = pubkey_problem(out.updater_pubkey); !p.empty())
      c.fail("plugins.updater.pubkey", "the updater public key " + p);
  }
  out.updater_enabled = !out.updater_endpoint.empty() && !out.updater_pubkey.empty();
  if (out.updater_pubkey.empty())
    out.updater_disabled_reason =
        "This build offers no self-update: it was built without an updater public key.";
  else if (out.updater_endpoint.empty())
    out.updater_disabled_reason =
        "This build offers no self-update: it was built without an updater endpoint.";
}

std::optional<std::vector<PathBase>> path_list(Checker& c, const Json& grant, const std::string& at,
                                               const std::string& key) {
  const auto entries = c.texts(grant, at, key);
  std::vector<PathBase> out;
  for (const auto& e : entries) {
    const auto it = std::find_if(k_bases.begin(), k_bases.end(), [&](const BaseName& b) {
      return e == std::string(b.name) + "/**";
    });
    if (it == k_bases.end()) {
      c.fail(at + "." + key, "\"" + e + "\" is not a directory pattern such as $HOME/**");
      continue;
    }
    out.push_back(it->base);
  }
  return out;
}

bool is_operation(std::string_view op) {
  const std::size_t bar = op.find('|');
  if (bar == std::string_view::npos || bar + 1 >= op.size()) return false;
  const std::string_view set = op.substr(0, bar);
  const std::string_view cmd = op.substr(bar + 1);
  return std::find(k_sets.begin(), k_sets.end(), set) != k_sets.end() &&
         std::all_of(cmd.begin(), cmd.end(),
                     [](char ch) { return (ch >= 'a' && ch <= 'z') || ch == '_'; });
}

void read_capability(Checker& c, const Json& cap, ConfigSource& out) {
  if (!cap.is_object()) {
    c.fail("", "must be a JSON object");
    return;
  }
  c.only_known(cap, "", {"identifier", "windows", "webviews", "local", "permissions", "urlScope"});
  out.capability = c.text(cap, "", "identifier");
  out.capability_windows = c.texts(cap, "", "windows");
  out.capability_webviews = c.texts(cap, "", "webviews");
  out.capability_local = c.boolean(cap, "", "local");
  if (!out.capability_local) c.fail("local", "must be true: remote pages are granted nothing");
  if (out.capability_windows.empty()) c.fail("windows", "must name at least one window");
  for (const auto& pattern : out.capability_windows) {
    const bool any = std::any_of(
        out.windows.begin(), out.windows.end(),
        [&](const WindowSource& w) { return window_pattern_matches(pattern, w.label); });
    if (!any) c.fail("windows", "\"" + pattern + "\" matches no window of app.json");
  }

  const Json* perms = Checker::member(cap, "permissions");
  if (!perms || !perms->is_array() || perms->empty()) {
    c.fail("permissions", "must be a list of granted operations");
  } else {
    std::set<std::pair<std::string, bool>> seen;
    for (std::size_t i = 0; i < perms->size(); ++i) {
      const std::string at = "permissions[" + std::to_string(i) + "]";
      const Json& p = (*perms)[i];
      GrantSource g;
      if (p.is_string()) {
        g.operation = p.get<std::string>();
      } else if (p.is_object()) {
        c.only_known(p, at, {"operation", "allow", "deny"});
        g.operation = c.text(p, at, "operation");
        g.allow = path_list(c, p, at, "allow");
        g.deny = path_list(c, p, at, "deny").value_or(std::vector<PathBase>{});
        if (g.allow->empty()) c.fail(at + ".allow", "a scope must allow at least one directory");
        if (std::find(k_path_scoped.begin(), k_path_scoped.end(), g.operation) ==
            k_path_scoped.end())
          c.fail(at, "\"" + g.operation + "\" takes no path scope");
      } else {
        c.fail(at, "must be an operation name or a scoped grant");
        continue;
      }
      if (!is_operation(g.operation)) {
        c.fail(at, "\"" + g.operation + "\" is not an operation of a known set (set|command)");
        continue;
      }
      if (!seen.emplace(g.operation, g.allow.has_value()).second)
        c.fail(at, "\"" + g.operation + "\" is granted twice in the same form");
      out.grants.push_back(std::move(g));
    }
  }

  if (const Json* url = c.object(cap, "", "urlScope", {"operation", "allow", "deny"})) {
    out.url_scope_operation = c.text(*url, "urlScope", "operation");
    out.url_allow = c.texts(*url, "urlScope", "allow");
    out.url_deny = c.texts(*url, "urlScope", "deny");
    const bool granted =
        std::any_of(out.grants.begin(), out.grants.end(),
                    [&](const GrantSource& g) { return g.operation == out.url_scope_operation; });
    if (!granted) c.fail("urlScope.operation", "names an operation that is not granted");
    for (const auto& pattern : out.url_allow) {
      const std::size_t colon = pattern.find(':');
      const bool ok = colon != std::string::npos && colon > 0 &&
                      std::all_of(pattern.begin(), pattern.begin() + colon,
                                  [](char ch) { return ch >= 'a' && ch <= 'z'; }) &&
                      (pattern.substr(colon) == ":*" || pattern.substr(colon) == "://*");
      if (!ok) c.fail("urlScope.allow", "\"" + pattern + "\" is not a pattern such as https://*");
    }
  }
}

}  // namespace

core::Result<ConfigSource> read_config(const core::Json& app, const core::Json& capability,
                                       const BuildSettings& settings,
                                       const std::function<bool(const std::string&)>& icon_exists) {
  std::vector<std::string> errors;
  ConfigSource out;
  Checker app_checker("config/app.json", errors);
  read_app(app_checker, app, settings, icon_exists, out);
  Checker cap_checker("config/capabilities/main-window.json", errors);
  read_capability(cap_checker, capability, out);
  if (errors.empty()) return out;
  std::string message;
  for (const auto& e : errors) message += (message.empty() ? "" : "\n") + e;
  return core::Error{message};
}

std::string emit_config_cpp(const ConfigSource& s, const std::string& window_icon_png) {
  std::ostringstream o;
  o << "// Generated from config/ by quvo-gen-config. Do not edit.\n"
       "#include \"config/app_config.h\"\n\n"
       "namespace quvo::config {\nnamespace {\nusing namespace std::string_view_literals;\n\n";
  o << "constexpr WindowConfig k_windows[] = {\n";
  for (const auto& w : s.windows) {
    o << "    {" << cpp_string(w.label) << "sv, " << cpp_string(w.url) << "sv, "
      << cpp_string(w.title) << "sv, " << w.width << ", " << w.height << ", " << w.min_width << ", "
      << w.min_height << ", " << w.max_width << ", " << w.max_height << ", "
      << (w.devtools ? "true" : "false") << "},\n";
  }
  o << "};\n\nconstexpr std::string_view k_icons[] = {\n" << sv_list(s.icons) << "};\n\n";
  o << "constexpr unsigned char k_window_icon[] = {";
  for (std::size_t i = 0; i < window_icon_png.size(); ++i) {
    if (i % 24 == 0) o << "\n   ";
    o << ' ' << static_cast<unsigned>(static_cast<unsigned char>(window_icon_png[i])) << ',';
  }
  o << "\n};\n\n";

  // Path scopes, one table per scoped grant.
  std::size_t scope_index = 0;
  for (const auto& g : s.grants) {
    if (!g.allow) continue;
    o << "constexpr PathBase k_scope" << scope_index << "_allow[] = {";
    for (PathBase b : *g.allow) o << "PathBase::" << base_enum_name(b) << ", ";
    o << "};\n";
    if (!g.deny.empty()) {
      o << "constexpr PathBase k_scope" << scope_index << "_deny[] = {";
      for (PathBase b : g.deny) o << "PathBase::" << base_enum_name(b) << ", ";
      o << "};\n";
    }
    o << "constexpr PathScope k_scope" << scope_index << "{k_scope" << scope_index << "_allow, "
      << (g.deny.empty() ? std::string("{}") : "k_scope" + std::to_string(scope_index) + "_deny")
      << "};\n";
    ++scope_index;
  }
  const std::string window = s.capability_windows.empty() ? "" : s.capability_windows.front();
  o << "\nconstexpr Grant k_grants[] = {\n";
  scope_index = 0;
  for (const auto& g : s.grants) {
    o << "    {" << cpp_string(g.operation) << "sv, " << cpp_string(window) << "sv, "
      << (s.capability_local ? "true" : "false") << ", ";
    if (g.allow)
      o << "&k_scope" << scope_index++;
    else
      o << "nullptr";
    o << "},\n";
  }
  o << "};\n\nconstexpr std::string_view k_cap_windows[] = {\n"
    << sv_list(s.capability_windows) << "};\n";
  o << "constexpr std::string_view k_url_allow[] = {\n" << sv_list(s.url_allow) << "};\n";
  if (!s.url_deny.empty())
    o << "constexpr std::string_view k_url_deny[] = {\n" << sv_list(s.url_deny) << "};\n";
  if (!s.capability_webviews.empty())
    o << "constexpr std::string_view k_cap_webviews[] = {\n"
      << sv_list(s.capability_webviews) << "};\n";
  o << "\n}  // namespace\n\n";

  o << "const AppConfig& app_config() {\n  static constexpr AppConfig config{\n"
    << "      " << cpp_string(s.product_name) << "sv,\n      " << cpp_string(s.version)
    << "sv,\n      " << cpp_string(s.identifier) << "sv,\n      " << cpp_string(s.frontend_dist)
    << "sv,\n      " << cpp_string(s.dev_url) << "sv,\n"
    << "      k_windows,\n      k_icons,\n      k_window_icon,\n      false,\n      false,\n"
    << "      UpdaterConfig{" << (s.updater_enabled ? "true" : "false") << ", "
    << cpp_string(s.updater_endpoint) << "sv, " << cpp_string(s.updater_pubkey) << "sv, "
    << cpp_string(s.install_mode) << "sv, " << cpp_string(s.updater_disabled_reason)
    << "sv}};\n  return config;\n}\n\n";
  o << "const Capability& main_window_capability() {\n  static constexpr Capability capability{\n"
    << "      " << cpp_string(s.capability) << "sv,\n      k_cap_windows,\n      "
    << (s.capability_webviews.empty() ? "{}" : "k_cap_webviews") << ",\n      "
    << (s.capability_local ? "true" : "false") << ",\n      k_grants,\n      UrlScope{"
    << cpp_string(s.url_scope_operation) << "sv, k_url_allow, "
    << (s.url_deny.empty() ? "{}" : "k_url_deny") << "}};\n  return capability;\n}\n\n"
    << "}  // namespace quvo::config\n";
  return o.str();
}

}  // namespace quvo::config
