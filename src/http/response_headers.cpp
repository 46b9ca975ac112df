/*
 * Turns raw header lines into the status, a Location flag and the kept fields of one block. A
 * status line starts a block and wipes the previous one, so an interim 100 leaves nothing behind
 * in the 200 that follows. An empty line ends the block, and its values stay readable until the
 * next status line.
 */
#include "http/response_headers.h"

#include <algorithm>

namespace quvo::http {
namespace {

bool keepable_value(std::string_view v) {
  return std::all_of(v.begin(), v.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == '\t' || (b >= 0x20 && b <= 0x7E);
  });
}

std::string_view trim_ows(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

bool ResponseHeaderParser::feed(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) return true;
  if (line.starts_with("HTTP/")) {
    status_ = 0;
    has_location_ = false;
    kept_.clear();
    const auto sp = line.find(' ');
    if (sp != std::string_view::npos) {
      int code = 0;
      std::size_t i = sp + 1;
      // Exactly three digits after the first space count: "HTTP/1.1 404 Not Found" gives 404,
      // while "HTTP/1.1 40" leaves the status at 0.
      for (; i < line.size() && i < sp + 4 && line[i] >= '0' && line[i] <= '9'; ++i) {
        code = code * 10 + (line[i] - '0');
      }
      if (i == sp + 4) status_ = code;
    }
    return false;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string name = lower_ascii(line.substr(0, colon));
  const std::string_view value = trim_ows(line.substr(colon + 1));
  // Set before the value is judged, so a Location that is not kept still marks the block.
  if (name == "location") has_location_ = true;
  if (!keepable_value(value)) return false;
  const auto it = std::find_if(kept_.begin(), kept_.end(),
                               [&](const auto& field) { return field.first == name; });
  if (it != kept_.end()) {
    it->second = std::string(value);
  } else {
    kept_.emplace_back(name, std::string(value));
  }
  return false;
}

std::string content_type_or_default(const HeaderList& kept) {
  for (const auto& [name, value] : kept) {
    // An exact match is enough because feed lower-cases names. A kept but empty value is returned
    // as it is.
    if (name == "content-type") return value;
  }
  return "text/plain";
}

}  // namespace quvo::http
