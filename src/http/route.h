#pragma once
// The route choice of one send, apart from the sending itself.
#include <optional>
#include <string>

#include "core/result.h"
#include "http/types.h"

namespace quvo::http {

enum class Route { Direct, CustomProxy, SystemProxy };

// The custom proxy settings as the route choice uses them: the URL trimmed (none when blank),
// the user name trimmed (none when blank), the password as given (none when empty).
struct CustomProxySettings {
  std::optional<std::string> url;
  std::optional<std::string> username;
  std::optional<std::string> password;
};
CustomProxySettings prepare_custom_proxy(const std::optional<std::string>& url,
                                         const std::optional<std::string>& username,
                                         const std::optional<std::string>& password);

// A private or local host always goes direct; else a custom proxy; else the system proxy when
// asked for; else direct.
Route choose_route(bool private_host, const CustomProxySettings& custom, bool use_system_proxy);

// Whether a system-proxy attempt's outcome earns the one direct retry: 407, 408, 502, 503, 504,
// or a failure before any response (kind Network), never a cancellation.
bool retry_direct_after_system_proxy(const core::Result<NativeResponseInfo>& outcome);

}  // namespace quvo::http
