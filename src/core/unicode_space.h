#pragma once
// Trimming Unicode white space (the White_Space property) from UTF-8 text.
#include <cstddef>
#include <string_view>

namespace quvo::core {

namespace detail {
inline constexpr std::string_view k_wide_spaces[] = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

// Length of the white-space character at the start (or the end) of s; 0 when there is none.
inline std::size_t space_length(std::string_view s, bool at_end) {
  if (s.empty()) return 0;
  const char c = at_end ? s.back() : s.front();
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  for (const auto w : k_wide_spaces) {
    if (at_end ? s.ends_with(w) : s.starts_with(w)) return w.size();
  }
  return 0;
}
}  // namespace detail

inline std::string_view trim_unicode_whitespace(std::string_view s) {
  while (const std::size_t n = detail::space_length(s, false)) s.remove_prefix(n);
  while (const std::size_t n = detail::space_length(s, true)) s.remove_suffix(n);
  return s;
}

}  // namespace quvo::core
