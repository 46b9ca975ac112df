#include "shell/asset_pack.h"

#include <brotli/encode.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "core/private_files.h"

namespace quvo::shell {
namespace fs = std::filesystem;

core::Result<std::vector<SourceFile>> collect_files(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return core::Error{dir.string() + " is not a directory"};
  std::vector<SourceFile> out;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    auto bytes = core::read_whole_file(it->path());
    if (!bytes) return core::Error{it->path().string() + " cannot be read"};
    out.push_back({"/" + it->path().lexically_relative(dir).generic_string(), std::move(*bytes)});
  }
  if (ec) return core::Error{dir.string() + ": " + ec.message()};
  return out;
}

core::Result<PackedStore> pack_files(std::vector<SourceFile> files, int quality) {
  std::sort(files.begin(), files.end(),
            [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  PackedStore store;
  std::map<std::string, std::size_t> blob_of_content;
  for (auto& f : files) {
    if (f.path.empty() || f.path[0] != '/')
      return core::Error{"asset path \"" + f.path + "\" does not begin with /"};
    if (!store.entries.empty() && store.entries.back().path == f.path)
      return core::Error{"asset path \"" + f.path + "\" is given twice"};
    store.raw_bytes += f.bytes.size();
    auto [it, fresh] = blob_of_content.try_emplace(std::move(f.bytes), store.blobs.size());
    if (fresh) {
      std::string out(BrotliEncoderMaxCompressedSize(it->first.size()) + 16, '\0');
      std::size_t size = out.size();
      if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                 it->first.size(),
                                 reinterpret_cast<const uint8_t*>(it->first.data()), &size,
                                 reinterpret_cast<uint8_t*>(out.data())))
        return core::Error{"brotli could not compress " + f.path};
      out.resize(size);
      store.blobs.push_back(std::move(out));
    }
    store.entries.push_back({f.path, it->second});
  }
  return store;
}

std::string emit_assets_cpp(const PackedStore& store) {
  std::ostringstream o;
  o << "// Generated from dist/ by quvo-pack-assets. Do not edit.\n"
       "#include \"shell/asset_store.h\"\n\n"
       "namespace quvo::generated {\nnamespace {\n\n";
  for (std::size_t b = 0; b < store.blobs.size(); ++b) {
    o << "const unsigned char k_blob" << b << "[] = {";
    const std::string& blob = store.blobs[b];
    for (std::size_t i = 0; i < blob.size(); ++i) {
      if (i % 32 == 0) o << '\n';
      o << static_cast<unsigned>(static_cast<unsigned char>(blob[i])) << ',';
    }
    o << "\n};\n";
  }
  o << "\nconst shell::AssetEntry k_entries[] = {\n";
  for (const auto& e : store.entries) {
    std::string escaped;
    for (char c : e.path) {
      if (c == '"' || c == '\\') escaped += '\\';
      escaped += c;
    }
    o << "    {\"" << escaped << "\", k_blob" << e.blob << "},\n";
  }
  o << "};\n\n}  // namespace\n\n"
       "const shell::InterfaceAssetStore& interface_assets() {\n"
       "  static const shell::InterfaceAssetStore store{k_entries};\n  return store;\n}\n\n"
       "}  // namespace quvo::generated\n";
  return o.str();
}

}  // namespace quvo::shell
