#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace quvo::core {

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Decodes UTF-8, replacing each maximal ill-formed subsequence with U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

// Length of the longest prefix of valid UTF-8 text that has at most max_bytes bytes and
// ends on a character boundary.
std::size_t utf8_prefix_within(std::string_view text, std::size_t max_bytes);

// Full Unicode upper-casing (special casings included, so "ß" becomes "SS").
std::string to_upper_unicode(std::string_view text);

}  // namespace quvo::core
