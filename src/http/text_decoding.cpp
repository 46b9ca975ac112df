/*
 * Converts a response body to UTF-8 using the charset its Content-Type names. charset_of finds the
 * name, and decode_text either reads the bytes as UTF-8 or runs them through iconv, replacing what
 * cannot be converted and carrying on.
 */
#include "http/text_decoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "core/utf8.h"

namespace quvo::http {
namespace {

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Bytes per code unit, so an invalid unit is skipped whole and what follows stays aligned.
std::size_t unit_width(const std::string& lower_name) {
  const auto has = [&](std::string_view part) {
    return lower_name.find(part) != std::string::npos;
  };
  if (has("utf-32") || has("utf32") || has("ucs-4") || has("ucs4")) return 4;
  if (has("utf-16") || has("utf16") || has("ucs-2") || has("ucs2")) return 2;
  return 1;
}

}  // namespace

std::optional<std::string> charset_of(std::string_view content_type) {
  std::size_t pos = content_type.find(';');
  while (pos != std::string_view::npos) {
    std::string_view rest = content_type.substr(pos + 1);
    const auto next = rest.find(';');
    std::string_view param = trim(rest.substr(0, next));
    const auto eq = param.find('=');
    if (eq != std::string_view::npos && lower_ascii(trim(param.substr(0, eq))) == "charset") {
      std::string_view value = trim(param.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
      }
      // An empty charset does not end the search; a later parameter may still name one.
      if (!value.empty()) return std::string(value);
    }
    // next counts from the start of rest, which is pos + 1. In "a/b;x=1;charset=gbk" pos is 3 and
    // next is 3, so the search goes on at 7, the second semicolon.
    pos = next == std::string_view::npos ? next : pos + 1 + next;
  }
  return std::nullopt;
}

std::string decode_text(std::string_view bytes, std::string_view content_type) {
  const auto charset = charset_of(content_type);
  if (!charset) return core::decode_utf8_lossy(bytes);
  const std::string name = lower_ascii(*charset);
  if (name == "utf-8" || name == "utf8") return core::decode_utf8_lossy(bytes);
  iconv_t cd = iconv_open("UTF-8", charset->c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return core::decode_utf8_lossy(bytes);
  // Closes the converter on each way out, including an exception while out grows.
  std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);

  const std::size_t width = unit_width(name);
  std::string out;
  out.reserve(bytes.size() * 2);
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char buffer[4096];
  while (in_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    // Done before the result is looked at: iconv may have written good output before it stopped on
    // an error or a full buffer.
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (rc != static_cast<std::size_t>(-1)) break;
    // The buffer is full, not the input bad. iconv has moved in and in_left forward, so the next
    // round resumes there.
    if (errno == E2BIG) continue;
    // An invalid or cut-off sequence: one replacement character, then carry on after it.
    out += "\xEF\xBF\xBD";
    // A bad unit in UTF-16 costs 2 bytes, in a single-byte charset 1. The min keeps in_left from
    // wrapping when a cut-off tail is shorter than a unit.
    const std::size_t skip = std::min(width, in_left);
    in += skip;
    in_left -= skip;
    // Puts the converter back in its initial shift state, so the broken sequence does not colour
    // what follows.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Some converters (UCS-4, UTF-8 under another name) pass through code points past U+10FFFF
  // and surrogates, which are not UTF-8.
  if (!core::is_valid_utf8(out)) return core::decode_utf8_lossy(out);
  return out;
}

}  // namespace quvo::http
