#pragma once
// Response text decoded by the charset its Content-Type names.
#include <optional>
#include <string>
#include <string_view>

namespace quvo::http {

// The charset parameter of a Content-Type value, unquoted; nullopt when it names none.
std::optional<std::string> charset_of(std::string_view content_type);

// Decodes bytes in the charset the Content-Type names into UTF-8. No charset, UTF-8 or an
// unknown charset read as UTF-8; every undecodable sequence becomes U+FFFD.
std::string decode_text(std::string_view bytes, std::string_view content_type);

}  // namespace quvo::http
