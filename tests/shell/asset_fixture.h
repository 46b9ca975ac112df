/*
 * Packs a list of files and builds an InterfaceAssetStore over the result, with the option of
 * putting hand-made streams in place of packed ones. The constructor queues a pointer to each
 * packed blob; finish() merges these with the raw streams, sorts them by path and rebuilds the
 * entries and the store. Each with_raw() call runs finish() again, so the store is complete after
 * every step. The entries view bytes that the fixture holds, so it must outlive any use of its
 * store.
 */
#pragma once
// An asset store packed at test time from in-memory files, owning its bytes.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shell/asset_pack.h"
#include "shell/asset_store.h"

namespace quvo::testing {

// Gives a braced list its type. With a single file, PackedFixture({{"/a.js", "x"}}) could also be
// read as a nested list for the copy constructor.
inline std::vector<shell::SourceFile> files(std::vector<shell::SourceFile> list) { return list; }

class PackedFixture {
 public:
  explicit PackedFixture(std::vector<shell::SourceFile> files) {  // NOLINT
    auto packed = shell::pack_files(std::move(files), 5);
    if (!packed) throw std::runtime_error(packed.error());
    packed_ = std::move(packed.value());
    // Entries name their blob by index, so files with equal contents queue the same pointer.
    // packed_ is not changed afterwards, which keeps these pointers valid.
    for (const auto& e : packed_.entries) add(e.path, packed_.blobs[e.blob]);
    finish();
  }

  // Adds an entry whose stream is given as is (a broken one, for instance).
  PackedFixture& with_raw(std::string path, std::string stream) {
    // Growing raw_ may move its strings, so the entries made from them earlier must be rebuilt at
    // once.
    raw_.emplace_back(std::move(path), std::move(stream));
    finish();
    return *this;
  }

  const shell::InterfaceAssetStore& store() const { return store_; }
  const shell::PackedStore& packed() const { return packed_; }

 private:
  void add(const std::string& path, const std::string& blob) { pending_.emplace_back(path, &blob); }
  void finish() {
    entries_.clear();
    // A copy, so that pending_ still holds every packed file the next time finish() runs.
    std::vector<std::pair<std::string, const std::string*>> all = pending_;
    for (const auto& raw : raw_) {
      // A raw stream replaces the packed file of the same path, and a later raw stream replaces an
      // earlier one.
      std::erase_if(all, [&](const auto& p) { return p.first == raw.first; });
      all.emplace_back(raw.first, &raw.second);
    }
    std::sort(all.begin(), all.end());
    paths_.clear();
    // All paths are in place before the first entry is made, since growing the vector later could
    // move strings that entries view.
    for (const auto& [path, blob] : all) paths_.push_back(path);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const std::string& b = *all[i].second;
      entries_.push_back({paths_[i], {reinterpret_cast<const unsigned char*>(b.data()), b.size()}});
    }
    store_ = shell::InterfaceAssetStore(entries_);
  }

  shell::PackedStore packed_;
  std::vector<std::pair<std::string, const std::string*>> pending_;
  std::vector<std::pair<std::string, std::string>> raw_;
  std::vector<std::string> paths_;
  std::vector<shell::AssetEntry> entries_;
  shell::InterfaceAssetStore store_;
};

}  // namespace quvo::testing
