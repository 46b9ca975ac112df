#pragma once
// Build step: packs the built interface (dist/) into the table the executable serves from.
// Every file is brotli-compressed; identical contents are stored once.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"

namespace quvo::shell {

struct SourceFile {
  std::string path;  // "/assets/index.js"
  std::string bytes;
};

struct PackedStore {
  struct Entry {
    std::string path;
    std::size_t blob = 0;
  };
  std::vector<std::string> blobs;  // brotli streams, one per distinct content
  std::vector<Entry> entries;      // sorted by path
  std::size_t raw_bytes = 0;
};

// Every regular file below dir, with paths relative to it ("/" separated, leading "/").
core::Result<std::vector<SourceFile>> collect_files(const std::filesystem::path& dir);

core::Result<PackedStore> pack_files(std::vector<SourceFile> files, int quality = 11);

// The generated translation unit that defines quvo::generated::interface_assets().
std::string emit_assets_cpp(const PackedStore& store);

}  // namespace quvo::shell
