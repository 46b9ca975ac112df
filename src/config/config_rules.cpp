/*
 * Checks configuration texts by cutting them into parts and testing each part. The version check
 * removes the build part, then the pre-release part, hands both to the identifier check and counts
 * the numbers left over. Window patterns are matched by recursion, and addresses go through the
 * shared URL parser.
 */
#include "config/config_rules.h"

#include <algorithm>
#include <cctype>

#include "core/url_host.h"

namespace quvo::config {
namespace {

bool is_number_part(std::string_view s) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // A lone "0" passes, while "01" does not.
  return s.size() == 1 || s[0] != '0';
}

}  // namespace

bool window_pattern_matches(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    // The star tries each remaining suffix, the empty one included, so "main*" matches both "main"
    // and "main-2".
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (window_pattern_matches(pattern.substr(1), text.substr(i))) return true;
    }
    return false;
  }
  return !text.empty() && pattern[0] == text[0] &&
         window_pattern_matches(pattern.substr(1), text.substr(1));
}

bool is_identifier_list(std::string_view s, bool numeric_no_leading_zero) {
  if (s.empty()) return false;
  std::size_t start = 0;
  // The bound includes the end so that a trailing dot yields an empty last part: for "a." the
  // second pass starts at 2, equal to the size, and fails. Without a further dot, start moves past
  // the end and the loop stops.
  while (start <= s.size()) {
    const std::size_t dot = std::min(s.find('.', start), s.size());
    const std::string_view part = s.substr(start, dot - start);
    if (part.empty()) return false;
    for (char c : part) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    }
    const bool numeric =
        std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (numeric_no_leading_zero && numeric && !is_number_part(part)) return false;
    start = dot + 1;
  }
  return true;
}

bool is_semantic_version(std::string_view text) {
  std::string_view core = text;
  // The plus is cut off first because a build part may itself contain a dash: "1.0.0+a-b" has no
  // pre-release part.
  const std::size_t plus = core.find('+');
  if (plus != std::string_view::npos) {
    if (!is_identifier_list(core.substr(plus + 1), false)) return false;
    core = core.substr(0, plus);
  }
  const std::size_t dash = core.find('-');
  if (dash != std::string_view::npos) {
    if (!is_identifier_list(core.substr(dash + 1), true)) return false;
    core = core.substr(0, dash);
  }
  int parts = 0;
  std::size_t start = 0;
  while (start <= core.size()) {
    const std::size_t dot = std::min(core.find('.', start), core.size());
    if (!is_number_part(core.substr(start, dot - start))) return false;
    ++parts;
    start = dot + 1;
  }
  return parts == 3;
}

bool is_http_origin_url(std::string_view text) {
  if (text.empty() || static_cast<unsigned char>(text.front()) <= ' ' ||
      static_cast<unsigned char>(text.back()) <= ' ')
    return false;
  const auto url = core::parse_url_host(text);
  if (!url || (url.value().scheme != "http" && url.value().scheme != "https")) return false;
  return url.value().has_host && !url.value().host.empty() && url.value().port != 0;
}

}  // namespace quvo::config
