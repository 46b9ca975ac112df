#pragma once
// Which hosts count as private or local: a request to such a host always goes direct, and an
// egress-IP answer naming one is thrown away.
#include <optional>
#include <string>
#include <string_view>

namespace quvo::request_log {

// The fixed names (localhost, 127.0.0.1, ::1, *.local, *.internal) and the private IPv4 and
// IPv6 ranges. Surrounding white space and URL brackets are ignored. Never fails: anything
// else, including text that is no address at all, is public.
bool is_private_or_local_host(std::string_view host);

// Parses url as a browser does (WHATWG URL, no base) and applies is_private_or_local_host to
// its host. False when the URL does not parse or has no host.
bool url_uses_private_host(std::string_view url);

// The URL's host in its serialised form: IPv4 dotted, IPv6 compressed in brackets, a domain
// percent-decoded, lower-cased and converted to ASCII (IDNA). An empty text for a URL whose
// host is empty (file:///x); nullopt when the URL does not parse or has no host.
std::optional<std::string> url_host(std::string_view url);

}  // namespace quvo::request_log
