/*
 * Picks the per-user data directory by looking at XDG_DATA_HOME first and HOME second; it only
 * computes the path and creates nothing.
 */
#include "shell/data_dir.h"

#include <cstdlib>
#include <string>

namespace quvo::shell {
namespace fs = std::filesystem;

std::optional<fs::path> resolve_app_data_dir(const EnvLookup& env, std::string_view identifier) {
  // The identifier must be a single path component; a slash would add further levels.
  if (identifier.empty() || identifier.find('/') != std::string_view::npos) return std::nullopt;
  auto absolute = [&](const char* name) -> std::optional<fs::path> {
    const char* v = env(name);
    // An unset, empty or relative value falls through to the next choice.
    if (!v || *v != '/') return std::nullopt;
    return fs::path(v);
  };
  fs::path base;
  if (auto xdg = absolute("XDG_DATA_HOME")) {
    base = *xdg;
  } else if (auto home = absolute("HOME")) {
    base = *home / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return (base / std::string(identifier)).lexically_normal();
}

std::optional<fs::path> app_data_dir(std::string_view identifier) {
  return resolve_app_data_dir([](const char* name) { return std::getenv(name); }, identifier);
}

}  // namespace quvo::shell
