/*
 * Decides how one send travels and whether a failed system-proxy attempt is repeated directly.
 * prepare_custom_proxy turns blank settings into nullopt, which lets choose_route test the URL's
 * presence alone.
 */
#include "http/route.h"

#include "core/unicode_space.h"

namespace quvo::http {

CustomProxySettings prepare_custom_proxy(const std::optional<std::string>& url,
                                         const std::optional<std::string>& username,
                                         const std::optional<std::string>& password) {
  CustomProxySettings out;
  if (url) {
    const auto t = core::trim_unicode_whitespace(*url);
    if (!t.empty()) out.url = std::string(t);
  }
  if (username) {
    const auto t = core::trim_unicode_whitespace(*username);
    if (!t.empty()) out.username = std::string(t);
  }
  // Not trimmed, unlike the other two: a password of spaces counts as given.
  if (password && !password->empty()) out.password = *password;
  return out;
}

Route choose_route(bool private_host, const CustomProxySettings& custom, bool use_system_proxy) {
  // Tested first, so a private host bypasses even an explicit custom proxy.
  if (private_host) return Route::Direct;
  if (custom.url) return Route::CustomProxy;
  if (use_system_proxy) return Route::SystemProxy;
  return Route::Direct;
}

bool retry_direct_after_system_proxy(const core::Result<NativeResponseInfo>& outcome) {
  if (outcome.ok()) {
    const auto s = outcome.value().status;
    // Other statuses stand as the answer: 502 earns the retry, 500 does not.
    return s == 407 || s == 408 || s == 502 || s == 503 || s == 504;
  }
  // A body over the limit or memory running out came after a response: not the proxy's fault.
  return outcome.error_kind() == core::ErrorKind::Network;
}

}  // namespace quvo::http
