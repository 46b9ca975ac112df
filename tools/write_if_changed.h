#pragma once
// Generators rewrite their output only when it changes, so an unchanged table is not rebuilt.
#include <filesystem>
#include <string_view>

#include "core/private_files.h"

namespace quvo::tools {

inline bool write_if_changed(const std::filesystem::path& file, std::string_view content) {
  if (const auto old = core::read_whole_file(file); old && *old == content) return true;
  return core::write_private_atomic(file, content).ok();
}

}  // namespace quvo::tools
