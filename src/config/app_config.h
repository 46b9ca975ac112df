#pragma once
// The application's build-time configuration and its capability, as the generated tables hold
// them. Nothing here is read from a file or the environment at run time.
#include <cstdint>
#include <span>
#include <string_view>

namespace quvo::config {

struct WindowConfig {
  std::string_view label;
  std::string_view url;  // a page of the stored interface
  std::string_view title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  int max_width = 0;
  int max_height = 0;
  bool devtools = false;
};

struct UpdaterConfig {
  // False when the build carries no endpoint or no public key: this build offers no
  // self-update, and disabled_reason says why in words the interface can show.
  bool enabled = false;
  std::string_view endpoint;
  std::string_view pubkey;  // minisign public key file, Base64 (152 characters)
  std::string_view install_mode;
  std::string_view disabled_reason;
};

struct AppConfig {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
  std::string_view frontend_dist;
  std::string_view dev_url;
  std::span<const WindowConfig> windows;
  std::span<const std::string_view> icons;
  std::span<const unsigned char> window_icon_png;  // the 32 x 32 icon
  bool content_security_policy = false;            // none is set; the shell adds none
  bool asset_protocol = false;
  UpdaterConfig updater;
};

// Directories a path scope names; each entry allows everything below it, at any depth.
enum class PathBase : std::uint8_t {
  Home,
  Download,
  Document,
  Desktop,
  AppLocalData,
  AppData,
  Temp
};

struct PathScope {
  std::span<const PathBase> allow;
  std::span<const PathBase> deny;
};

// One granted operation, "<set>|<command>" (such as "fs|write_text_file").
struct Grant {
  std::string_view operation;
  std::string_view window;  // window pattern
  bool local = true;        // only pages served from the stored interface
  const PathScope* scope = nullptr;
};

struct UrlScope {
  std::string_view operation;
  std::span<const std::string_view> allow;  // patterns such as "https://*"
  std::span<const std::string_view> deny;
};

struct Capability {
  std::string_view identifier;
  std::span<const std::string_view> windows;
  std::span<const std::string_view> webviews;
  bool local = true;
  std::span<const Grant> grants;
  UrlScope url_scope;
};

// Defined by the generated tables.
const AppConfig& app_config();
const Capability& main_window_capability();

}  // namespace quvo::config
