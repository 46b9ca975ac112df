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

// The URL standard's host parser: `special` for http(s) and the other special schemes, false
// for opaque hosts. Fails with one of the parser's messages above.
Result<std::string> parse_host(std::string_view input, bool special);

// Steps of the URL standard's parser shared by the URL readers: the input with surrounding C0
// controls and spaces dropped and tabs and line breaks removed; "scheme:" taken off the front
// (lower-cased; nullopt when there is none); where the host of an authority ends (the first
// colon outside brackets); a port (digits only, at most 65535; nullopt when empty).
std::string strip_url_input(std::string_view raw);
std::optional<std::string> read_url_scheme(std::string_view& rest);
std::size_t host_end_in_authority(std::string_view authority);
Result<std::optional<std::uint16_t>> parse_port(std::string_view port);

// Decodes %XX escapes into bytes; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view s);

}  // namespace quvo::core
