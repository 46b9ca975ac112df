#include "app/data_paths.h"

#include <string>

namespace quvo::app {

std::optional<std::filesystem::path> data_file_path(const DirSource& data_dir,
                                                    const DirSource& temp_dir,
                                                    std::string_view file_name) {
  if (auto dir = data_dir()) return *dir / std::string(file_name);
  if (auto temp = temp_dir()) return *temp / ("quvo-" + std::string(file_name));
  return std::nullopt;
}

}  // namespace quvo::app
