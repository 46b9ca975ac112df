#include "core/utf8.h"

#include <glib.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace quvo::core {
namespace {

// Length of the well-formed sequence starting at i, or 0 with `bad` set to the length of the
// maximal ill-formed subpart to replace (at least 1).
std::size_t sequence_length(std::string_view s, std::size_t i, std::size_t& bad) {
  const auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t c = b(i);
  bad = 1;
  if (c < 0x80) return 1;
  std::size_t need = 0;
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) {
      bad = k;
      return 0;
    }
    const std::uint8_t t = b(i + k);
    const std::uint8_t l = k == 1 ? lo : 0x80;
    const std::uint8_t h = k == 1 ? hi : 0xBF;
    if (t < l || t > h) {
      bad = k;
      return 0;
    }
  }
  return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t bad = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    // Runs of ASCII, the bulk of most bodies, are checked eight bytes at a time.
    while (i + 8 <= bytes.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i, sizeof word);
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= bytes.size()) break;
    const std::size_t n = sequence_length(bytes, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  // Measured first, so a large body is decoded into a text of its exact size, never grown.
  std::size_t size = 0;
  std::size_t bad = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = sequence_length(bytes, i, bad);
    size += n == 0 ? 3 : n;
    i += n == 0 ? bad : n;
  }
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = sequence_length(bytes, i, bad);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::size_t utf8_prefix_within(std::string_view text, std::size_t max_bytes) {
  std::size_t end = 0;
  std::size_t bad = 0;
  while (end < text.size()) {
    std::size_t n = sequence_length(text, end, bad);
    if (n == 0) n = bad;
    if (end + n > max_bytes) break;
    end += n;
  }
  return end;
}

std::string to_upper_unicode(std::string_view text) {
  const std::string valid = decode_utf8_lossy(text);
  std::unique_ptr<gchar, decltype(&g_free)> up(
      g_utf8_strup(valid.data(), static_cast<gssize>(valid.size())), &g_free);
  return up ? std::string(up.get()) : valid;
}

}  // namespace quvo::core
