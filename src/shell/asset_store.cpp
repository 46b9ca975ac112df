/*
 * Turns a request path into a decompressed interface file. serve_asset tidies the path, asks the
 * store for a few stored paths in turn, inflates the first match and takes its type from
 * content_type_for. Nothing is cached here, so a file is decompressed again for each request, and
 * the store only views a table that must already be sorted by path.
 */
#include "shell/asset_store.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "core/url_host.h"
#include "core/utf8.h"

namespace quvo::shell {

const AssetEntry* InterfaceAssetStore::find(std::string_view path) const {
  // lower_bound stops at the first path not less than the wanted one, hence the equality test
  // below: with "/a" and "/c" stored, "/b" lands on "/c" and gives null.
  const auto it =
      std::lower_bound(entries_.begin(), entries_.end(), path,
                       [](const AssetEntry& e, std::string_view p) { return e.path < p; });
  return it != entries_.end() && it->path == path ? &*it : nullptr;
}

std::optional<std::string> brotli_decompress(std::span<const unsigned char> data) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  // At least 64 bytes, since a size of zero could never grow by doubling.
  std::string out(std::max<std::size_t>(data.size(), 64), '\0');
  std::size_t avail_in = data.size();
  const uint8_t* next_in = data.data();
  std::size_t total = 0;
  BrotliDecoderResult r = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    // total counts the bytes written so far; next_out is worked out afresh each round because
    // resize may move the buffer.
    if (total == out.size()) out.resize(out.size() * 2);
    std::size_t avail_out = out.size() - total;
    auto* next_out = reinterpret_cast<uint8_t*>(out.data() + total);
    r = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, &total);
  }
  BrotliDecoderDestroyInstance(state);
  // A stream that ends early or carries bytes after its end is broken.
  if (r != BROTLI_DECODER_RESULT_SUCCESS || avail_in != 0) return std::nullopt;
  out.resize(total);
  return out;
}

std::string percent_decode(std::string_view text) {
  return core::decode_utf8_lossy(core::percent_decode(text));
}

std::string content_type_for(std::string_view path, std::string_view bytes) {
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "image/png";
  if (bytes.substr(0, 4) == "wOF2") return "font/woff2";

  static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> k_types = {{
      {"html", "text/html"},       {"htm", "text/html"},
      {"js", "text/javascript"},   {"mjs", "text/javascript"},
      {"css", "text/css"},         {"json", "application/json"},
      {"map", "application/json"}, {"ico", "image/vnd.microsoft.icon"},
      {"svg", "image/svg+xml"},    {"png", "image/png"},
      {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},        {"webp", "image/webp"},
      {"woff", "font/woff"},       {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},         {"otf", "font/otf"},
      {"txt", "text/plain"},       {"wasm", "application/wasm"},
  }};
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last segment is searched, so "/v1.2/readme" counts as having no extension.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [e, type] : k_types) {
      if (e == ext) return std::string(type);
    }
  }
  return "text/html";
}

ServedFile serve_asset(const InterfaceAssetStore& store, std::string_view request_path) {
  std::string_view raw = request_path;
  // "/" becomes empty here and so ends up as index.html.
  if (!raw.empty() && raw.back() == '/') raw.remove_suffix(1);
  std::string path = percent_decode(raw);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  // For "/docs/" these are "/docs", "/docs.html", "/docs/index.html" and "/index.html". Because of
  // the last one, a path that matches no file still gets the start page with status 200.
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                    "/index.html"};
  for (const auto& candidate : candidates) {
    const AssetEntry* entry = store.find(candidate);
    if (!entry) continue;
    auto bytes = brotli_decompress(entry->data);
    if (!bytes) continue;
    ServedFile out;
    out.status = 200;
    out.path = candidate;
    out.content_type = content_type_for(candidate, *bytes);
    out.body = std::move(*bytes);
    return out;
  }
  return ServedFile{};
}

}  // namespace quvo::shell
