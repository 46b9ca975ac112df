#pragma once
#include <cstdint>
#include <string_view>

namespace quvo::http {

// The reason phrase registered for the status code (IANA HTTP status code registry), or ""
// for a code without one. The server's own phrase is never used.
std::string_view status_text(std::uint16_t code);

}  // namespace quvo::http
