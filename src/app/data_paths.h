#pragma once
// The paths of the two data files, fixed by the set-up hook: the application data directory
// with "request_logs.jsonl" and "response_display.json", or, when that directory cannot be
// resolved, the private per-user temporary directory with the "quvo-" names.
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "app/backend.h"

namespace quvo::app {

using DirSource = std::function<std::optional<std::filesystem::path>()>;

// Where the two data-file paths go (each slot is set once and keeps its first path).
struct PathSlots {
  std::function<void(std::filesystem::path)> request_log;
  std::function<void(std::filesystem::path)> response_display;
};

// Each call asks both sources afresh; the temporary directory only when the data directory
// is unknown. nullopt when neither can be had.
std::optional<std::filesystem::path> data_file_path(const DirSource& data_dir,
                                                    const DirSource& temp_dir,
                                                    std::string_view file_name);

// The set-up hook's first two steps: each path formed on its own (the data directory asked
// twice), the temporary fallback being the private per-user directory. No directory is made.
// The tool that runs commands without a window fixes its paths through this too.
void fix_data_paths(const DirSource& data_dir, const PathSlots& slots);

// The slots of the backend's request log and display store (each keeps the first path it is
// given).
PathSlots path_slots(const Backend& backend);

inline constexpr std::string_view k_request_log_file = "request_logs.jsonl";
inline constexpr std::string_view k_response_display_file = "response_display.json";

}  // namespace quvo::app
