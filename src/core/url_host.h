#pragma once
// The scheme, host and port of an absolute URL, read as a browser's URL parser reads them
// (WHATWG URL, no base URL).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quvo::core {

struct UrlHost {
  std::string scheme;  // lower-cased
  bool has_host = false;
  // The serialised host: IPv4 normalised to dotted decimal, IPv6 compressed in brackets, a
  // domain percent-decoded, lower-cased and converted to ASCII (IDNA), any other scheme's host
  // kept as written. Empty when there is no host or the host is empty (file:///x).
  std::string host;
  std::optional<std::uint16_t> port;  // as written; nullopt when absent or empty
};

// Fails with the parser's message, one of "relative URL without a base", "empty host",
// "invalid port number", "invalid IPv6 address", "invalid domain character",
// "invalid international domain name", "invalid IPv4 address".
Result<UrlHost> parse_url_host(std::string_view url);

// Decodes %XX escapes into bytes; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view s);

}  // namespace quvo::core
