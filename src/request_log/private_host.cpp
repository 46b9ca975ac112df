/*
 * Decides whether a host is private or local by trimming it, comparing fixed names and suffixes,
 * then parsing it as IPv4 and, failing that, as IPv6. The range helpers see only parsed bytes, in
 * network order, so the first array element is the leftmost part of the address.
 */
#include "request_log/private_host.h"

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/unicode_space.h"

namespace quvo::request_log {
namespace {

bool is_localhost(std::string_view h) {
  constexpr std::string_view k_name = "localhost";
  if (h.size() != k_name.size()) return false;
  for (std::size_t i = 0; i < h.size(); ++i) {
    // Folds ASCII capitals only, independent of the locale.
    const char c = (h[i] >= 'A' && h[i] <= 'Z') ? static_cast<char>(h[i] - 'A' + 'a') : h[i];
    if (c != k_name[i]) return false;
  }
  return true;
}

bool private_ipv4(const std::array<std::uint8_t, 4>& a) {
  return a[0] == 10 || a[0] == 127 || (a[0] == 169 && a[1] == 254) ||
         (a[0] == 172 && a[1] >= 16 && a[1] <= 31) || (a[0] == 192 && a[1] == 168);
}

bool private_ipv6(const std::array<std::uint8_t, 16>& a) {
  bool loopback = a[15] == 1;
  for (int i = 0; i < 15 && loopback; ++i) loopback = a[i] == 0;
  const bool unique_local = (a[0] & 0xFE) == 0xFC;                // fc00::/7
  // The mask keeps the top two bits of the second byte, so fe80 to febf match and fec0 does not.
  const bool link_local = a[0] == 0xFE && (a[1] & 0xC0) == 0x80;  // fe80::/10
  return loopback || unique_local || link_local;
}

}  // namespace

bool is_private_or_local_host(std::string_view host) {
  std::string_view h = core::trim_unicode_whitespace(host);
  while (h.starts_with('[')) h.remove_prefix(1);
  while (h.ends_with(']')) h.remove_suffix(1);

  if (is_localhost(h) || h == "127.0.0.1" || h == "::1" || h.ends_with(".local") ||
      h.ends_with(".internal")) {
    return true;
  }
  if (h.find('\0') != std::string_view::npos) return false;
  const std::string text(h);
  std::array<std::uint8_t, 4> v4{};
  if (::inet_pton(AF_INET, text.c_str(), v4.data()) == 1) return private_ipv4(v4);
  std::array<std::uint8_t, 16> v6{};
  if (::inet_pton(AF_INET6, text.c_str(), v6.data()) == 1) return private_ipv6(v6);
  return false;
}

bool url_uses_private_host(const core::HttpUrl& url) { return is_private_or_local_host(url.host); }

}  // namespace quvo::request_log
