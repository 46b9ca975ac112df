#pragma once
// Which hosts count as private or local: a request to such a host always goes direct, and an
// egress-IP answer naming one is thrown away.
#include <string_view>

#include "core/url.h"

namespace quvo::request_log {

// The fixed names (localhost, 127.0.0.1, ::1, *.local, *.internal) and the private IPv4 and
// IPv6 ranges. Surrounding white space and URL brackets are ignored. Never fails: anything
// else, including text that is no address at all, is public.
bool is_private_or_local_host(std::string_view host);

// The rule applied to a request URL's host, as the URL standard wrote it out when the URL was
// parsed (the one parse that the transfer also gets).
bool url_uses_private_host(const core::HttpUrl& url);

}  // namespace quvo::request_log
