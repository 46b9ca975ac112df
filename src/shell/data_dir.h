#pragma once
// Where the application keeps its per-user data: $XDG_DATA_HOME (else ~/.local/share) plus the
// application identifier. Resolved from a given environment so it is tested without touching
// the real one.
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace quvo::shell {

// Looks a variable up; nullptr when unset.
using EnvLookup = std::function<const char*(const char*)>;

// nullopt when neither variable gives an absolute directory. Relative values are ignored, as
// the XDG base-directory rules say.
std::optional<std::filesystem::path> resolve_app_data_dir(const EnvLookup& env,
                                                          std::string_view identifier);

// The same, from the process environment.
std::optional<std::filesystem::path> app_data_dir(std::string_view identifier);

}  // namespace quvo::shell
