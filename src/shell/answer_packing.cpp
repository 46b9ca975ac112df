#include "shell/answer_packing.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quvo::shell {
namespace {

// zlib counts in uInt: a larger text goes in by parts.
constexpr std::size_t k_part = std::numeric_limits<uInt>::max() / 2;

// A few threads take most of the gain; more would crowd a machine busy with the page too.
constexpr std::size_t k_most_threads = 4;

class Deflater {
 public:
  Deflater() {
    ok_ =
        deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (ok_) deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  [[nodiscard]] bool ok() const { return ok_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

// One piece as a raw deflate stream of its own.
core::Result<std::string> deflate_piece(std::string_view text) {
  Deflater deflater;
  if (!deflater.ok()) return core::Error{"the answer could not be packed (zlib did not start)"};
  z_stream& z = deflater.stream();
  std::string out;
  // JSON shrinks about tenfold; the buffer grows when it does not.
  out.resize(std::max<std::size_t>(text.size() / 8, 64 * 1024));
  std::size_t written = 0;
  std::size_t consumed = 0;
  for (;;) {
    if (z.avail_in == 0 && consumed < text.size()) {
      const std::size_t part = std::min(k_part, text.size() - consumed);
      // zlib reads its input without changing it.
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + consumed));
      z.avail_in = static_cast<uInt>(part);
      consumed += part;
    }
    if (written == out.size()) out.resize(out.size() * 2);
    const std::size_t room = std::min(k_part, out.size() - written);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
    z.avail_out = static_cast<uInt>(room);
    const int status = deflate(&z, consumed == text.size() ? Z_FINISH : Z_NO_FLUSH);
    if (status == Z_STREAM_ERROR) return core::Error{"the answer could not be packed"};
    written += room - z.avail_out;
    if (status == Z_STREAM_END) break;
  }
  out.resize(written);
  return out;
}

}  // namespace

core::Result<std::string> pack_texts(std::initializer_list<std::string_view> texts) {
  std::vector<std::string_view> inputs;
  for (std::string_view text : texts)
    for (std::size_t at = 0; at < text.size(); at += k_packing_piece_bytes)
      inputs.push_back(text.substr(at, k_packing_piece_bytes));
  if (inputs.empty()) inputs.emplace_back();
  const std::size_t count = inputs.size();
  std::vector<std::optional<core::Result<std::string>>> pieces(count);
  const auto pack = [&](std::size_t i) {
    try {
      pieces[i].emplace(deflate_piece(inputs[i]));
    } catch (const std::bad_alloc&) {
      pieces[i].emplace(core::Error{"the answer could not be packed (out of memory)"});
    }
  };
  // Pieces are taken in turn by a few threads; one that cannot start leaves its share to the
  // caller's thread.
  std::atomic<std::size_t> next{0};
  const auto take_pieces = [&] {
    for (std::size_t i = next++; i < count; i = next++) pack(i);
  };
  std::vector<std::thread> threads;
  const std::size_t helpers = std::min(count, k_most_threads) - 1;
  for (std::size_t t = 0; t < helpers; ++t) {
    try {
      threads.emplace_back(take_pieces);
    } catch (const std::exception&) {
      break;
    }
  }
  take_pieces();
  for (std::thread& thread : threads) thread.join();
  std::string sizes;
  std::size_t size = 0;
  for (const auto& piece : pieces) {
    if (!*piece) return core::Error{piece->error()};
    if (!sizes.empty()) sizes += ',';
    sizes += std::to_string(piece->value().size());
    size += piece->value().size();
  }
  std::string out;
  out.reserve(sizes.size() + 1 + size);
  out += sizes;
  out += '\n';
  for (const auto& piece : pieces) out += piece->value();
  return out;
}

}  // namespace quvo::shell
