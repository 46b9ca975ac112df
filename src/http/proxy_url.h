#pragma once
// Checking and reading proxy addresses.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace quvo::http {

// What the URL standard's parser makes of an absolute URL, as far as a proxy check needs.
struct UrlShape {
  std::string scheme;  // lower-cased
  bool has_host = false;
  std::string host;  // the parsed host; empty when there is none
};
// Fails with the parser's message ("empty host", "invalid port number", ...).
core::Result<UrlShape> parse_url_shape(std::string_view text);

// Checks a custom proxy URL and returns it trimmed, exactly as typed.
core::Result<std::string> normalize_custom_proxy_url(std::string_view raw);

// A proxy address as the engine hands it to the transfer: the scheme written out and the
// scheme's usual port filled in (80 http, 443 https, 1080 socks). With strip_credentials the
// user and password of the URL are dropped (separate credentials take their place).
core::Result<std::string> proxy_address_for_transfer(std::string_view address,
                                                     bool strip_credentials = false);

// The operating system's proxy as the system proxy query reports it.
struct OsProxy {
  bool enabled = false;
  std::string host;
  int port = 0;
};

// The system-proxy client's list, in order: the operating system's proxy (as http, then
// socks5), then each usable proxy environment variable. Entries that cannot be read as a proxy
// address are left out. The first entry serves every request.
std::vector<std::string> system_proxy_candidates(
    const std::optional<OsProxy>& os,
    const std::function<std::optional<std::string>(const char*)>& getenv_text);

}  // namespace quvo::http
