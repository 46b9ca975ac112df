#pragma once
// The interface files stored in the executable and the rules by which the web view is served
// from them. No display needed: the scheme handler only wraps serve_asset().
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quvo::shell {

// One stored file: its path in the built interface ("/index.html") and its bytes as one brotli
// stream. Entries with identical contents share one stream.
struct AssetEntry {
  std::string_view path;
  std::span<const unsigned char> data;
};

// The interface files stored in the executable: read-only, sorted by path, looked up by exact
// path; alive for the whole process and shared by reference.
class InterfaceAssetStore {
 public:
  InterfaceAssetStore() = default;
  explicit InterfaceAssetStore(std::span<const AssetEntry> sorted_entries)
      : entries_(sorted_entries) {}

  const AssetEntry* find(std::string_view path) const;
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
};

std::optional<std::string> brotli_decompress(std::span<const unsigned char> data);

// Percent-escapes decoded; bytes that do not form UTF-8 become U+FFFD.
std::string percent_decode(std::string_view text);

// From the content where it carries a known signature (PNG, WOFF2), else from the extension;
// an unknown extension is served as an HTML page.
std::string content_type_for(std::string_view path, std::string_view bytes);

struct ServedFile {
  int status = 500;
  std::string path;  // the stored path that answered
  std::string content_type;
  std::string body;
};

// Answers one request path: one trailing "/" dropped, percent-decoded, empty means
// "index.html"; a path without an entry falls back to path + ".html", path + "/index.html",
// then "index.html". An entry that does not decompress counts as missing. Status 500 when
// nothing answers.
ServedFile serve_asset(const InterfaceAssetStore& store, std::string_view request_path);

}  // namespace quvo::shell
