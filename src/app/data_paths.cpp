/*
 * Resolves one full path per data file from a data directory source with a temporary fallback,
 * then passes each path to its slot, which path_slots ties to a backend's stores.
 */
#include "app/data_paths.h"

#include <string>

#include "core/private_files.h"

namespace quvo::app {

std::optional<std::filesystem::path> data_file_path(const DirSource& data_dir,
                                                    const DirSource& temp_dir,
                                                    std::string_view file_name) {
  if (auto dir = data_dir()) return *dir / std::string(file_name);
  // For example, "request_logs.jsonl" becomes "quvo-request_logs.jsonl" here, while the data
  // directory keeps the plain name.
  if (auto temp = temp_dir()) return *temp / ("quvo-" + std::string(file_name));
  return std::nullopt;
}

void fix_data_paths(const DirSource& data_dir, const PathSlots& slots) {
  const DirSource temp_dir = [] { return core::private_temp_dir(); };
  // The path is formed before the slot is tested, so an empty slot still costs the directory
  // lookup.
  if (auto path = data_file_path(data_dir, temp_dir, k_request_log_file); path && slots.request_log)
    slots.request_log(*path);
  if (auto path = data_file_path(data_dir, temp_dir, k_response_display_file);
      path && slots.response_display)
    slots.response_display(*path);
}

PathSlots path_slots(const Backend& backend) {
  // Each lambda captures its own copy of the pointer, not the backend reference.
  return PathSlots{
      [log = backend.log](std::filesystem::path p) { (void)log->set_path(std::move(p)); },
      [display = backend.display](std::filesystem::path p) {
        (void)display->set_path(std::move(p));
      }};
}

}  // namespace quvo::app
