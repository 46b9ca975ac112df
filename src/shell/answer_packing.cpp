#include "shell/answer_packing.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace quvo::shell {
namespace {

// zlib counts in uInt: a larger text goes in by parts.
constexpr std::size_t k_part = std::numeric_limits<uInt>::max() / 2;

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

}  // namespace

core::Result<std::string> deflate_raw(std::string_view text) {
  Deflater deflater;
  if (!deflater.ok()) return core::Error{"the answer could not be packed (zlib did not start)"};
  z_stream& z = deflater.stream();
  std::string out;
  // JSON shrinks about tenfold; the buffer grows when it does not.
  out.resize(std::max<std::size_t>(text.size() / 8, 64 * 1024));
  std::size_t written = 0;
  std::size_t consumed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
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
    status = deflate(&z, consumed == text.size() ? Z_FINISH : Z_NO_FLUSH);
    if (status == Z_STREAM_ERROR) return core::Error{"the answer could not be packed"};
    written += room - z.avail_out;
  }
  out.resize(written);
  return out;
}

}  // namespace quvo::shell
