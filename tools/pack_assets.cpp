// Build step: packs dist/ into the generated asset table linked into the executable.
#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/asset_pack.h"
#include "tools/write_if_changed.h"

// Collects the files under the dist directory, packs them into a store, and writes that store out
// as C++ source. The steps run in that order and each failure exits with 1 before the output is
// written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quvo-pack-assets <dist-dir> <out.cpp>\n");
    return 1;
  }
  const std::filesystem::path dist = argv[1];
  auto files = quvo::shell::collect_files(dist);
  if (!files) {
    std::fprintf(stderr, "quvo-pack-assets: %s (build the interface first: make ui)\n",
                 files.error().c_str());
    return 1;
  }
  // Collecting can succeed on a directory without a built interface, so index.html must exist at
  // its top level.
  if (files.value().empty() || !std::filesystem::is_regular_file(dist / "index.html")) {
    std::fprintf(stderr,
                 "quvo-pack-assets: %s holds no index.html (build the interface: make ui)\n",
                 dist.c_str());
    return 1;
  }
  // The file list is moved into the packer, so files must not be used after this.
  auto store = quvo::shell::pack_files(std::move(files.value()));
  if (!store) {
    std::fprintf(stderr, "quvo-pack-assets: %s\n", store.error().c_str());
    return 1;
  }
  if (!quvo::tools::write_if_changed(argv[2], quvo::shell::emit_assets_cpp(store.value()))) {
    std::fprintf(stderr, "quvo-pack-assets: %s cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
