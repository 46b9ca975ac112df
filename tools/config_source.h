#pragma once
// Reading and checking the configuration files (config/app.json and the capability), and
// writing them out as the generated C++ tables. Build time only (tools/gen_config.cpp): the
// program links the rules it checks at start-up from config/config_rules.h, not this.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "core/json.h"
#include "core/result.h"

namespace quvo::config {

// The build-time settings the configuration refers to as "$NAME".
struct BuildSettings {
  std::string updater_endpoint;
  std::string updater_pubkey;
};

struct WindowSource {
  std::string label, url, title;
  int width = 0, height = 0, min_width = 0, min_height = 0, max_width = 0, max_height = 0;
  bool devtools = false;
};

struct GrantSource {
  std::string operation;
  std::optional<std::vector<PathBase>> allow;  // set for a scoped grant
  std::vector<PathBase> deny;
};

struct ConfigSource {
  std::string product_name, version, identifier, frontend_dist, dev_url;
  std::vector<WindowSource> windows;
  std::vector<std::string> icons;
  bool updater_enabled = false;
  std::string updater_endpoint, updater_pubkey, install_mode, updater_disabled_reason;

  std::string capability;
  std::vector<std::string> capability_windows, capability_webviews;
  bool capability_local = true;
  std::vector<GrantSource> grants;
  std::string url_scope_operation;
  std::vector<std::string> url_allow, url_deny;
};

// Checks both documents; on failure the error lists every problem, one per line, each
// naming its file and key.
core::Result<ConfigSource> read_config(const core::Json& app, const core::Json& capability,
                                       const BuildSettings& settings,
                                       const std::function<bool(const std::string&)>& icon_exists);

// The generated translation unit that defines app_config() and main_window_capability().
std::string emit_config_cpp(const ConfigSource& source, const std::string& window_icon_png);

}  // namespace quvo::config
