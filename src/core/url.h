#pragma once
// Absolute http and https URLs read and written out as the URL standard does (no base URL), so
// that every part of the program that looks at a request URL sees the same host.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quvo::core {

struct HttpUrl {
  std::string scheme;                 // "http" or "https"
  std::string username;               // percent-encoded as the standard writes it out; may be empty
  std::string password;               // likewise
  std::string host;                   // serialised: ASCII (IDNA), IPv4 dotted, IPv6 in brackets
  std::optional<std::uint16_t> port;  // nullopt when absent or the scheme's default
  std::string path;                   // starts with "/"
  std::optional<std::string> query;   // without the "?"
  std::optional<std::string> fragment;

  // The URL as the standard writes it out, without the fragment (never sent).
  std::string request_target() const;
};

// Fails with the parser's message ("relative URL without a base", "empty host", "invalid port
// number", "invalid IPv4 address", ...) or, for any other scheme, "unsupported URL scheme
// '<scheme>': only http and https are sent".
Result<HttpUrl> parse_http_url(std::string_view url);

// The text with the password of its user information replaced by "***" (the user name stays).
// Anything without a password comes back unchanged.
std::string mask_url_password(std::string_view url);

}  // namespace quvo::core
