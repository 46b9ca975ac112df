#pragma once
#include <optional>

#include "http/proxy_url.h"

namespace quvo::http {

// GNOME's org.gnome.system.proxy through GSettings: enabled when its mode is "manual", with the
// HTTP proxy's host and port. nullopt when the schema is not installed or cannot be read.
std::optional<OsProxy> query_os_proxy();

}  // namespace quvo::http
