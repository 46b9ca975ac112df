#pragma once
// The pure rules of building one request: method, headers and redirects.
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "http/types.h"

namespace quvo::http {

// Upper-cased; one of GET, POST, PUT, PATCH, DELETE, HEAD, OPTIONS, anything else is GET.
std::string normalize_method(std::string_view method);

// A header name must be an HTTP token; a value holds no control character but tab.
// Fails with a "NetworkError: " message naming the header, before anything is sent.
core::Status check_headers(const HeaderList& headers);

// The caller's headers with "Quvo: Desktop-Client" (replacing a field of exactly that name);
// with multipart parts, every "content-type" in any letter case is left out.
HeaderList outgoing_headers(const HeaderList& caller, bool multipart);

bool equals_ignore_case(std::string_view a, std::string_view b);
bool has_header(const HeaderList& headers, std::string_view name);

// What a redirect does to the request that follows it.
struct RedirectStep {
  std::string method;
  bool drop_body = false;     // the method became GET: body and its Content-* headers go
  bool cross_origin = false;  // credentials headers go
};
// Statuses that are followed: 301, 302, 303, 307, 308 with a Location.
bool is_followed_redirect(int status);
RedirectStep redirect_step(std::string_view method, int status, std::string_view from_url,
                           std::string_view to_url);
// Applies a step to the header list.
void apply_redirect_to_headers(HeaderList& headers, const RedirectStep& step);

// scheme://host:port of an absolute http or https URL as the URL standard reads it, with the
// scheme's default port.
std::optional<std::string> origin_of(std::string_view url);

}  // namespace quvo::http
