/*
 * Holds the rules for methods, headers and redirects as functions that do no I/O and keep no
 * state. For a redirect, redirect_step compares the two origins and decides the next method, and
 * apply_redirect_to_headers then edits the header list according to that step. Header names are
 * compared without regard to ASCII case, except for the exact match on "Quvo" in outgoing_headers.
 */
#include "http/request_rules.h"

#include <algorithm>
#include <array>

#include "core/url.h"
#include "core/utf8.h"

namespace quvo::http {
namespace {

bool is_tchar(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Folds ASCII letters only, so the result does not depend on the locale and bytes above 0x7F
// compare as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool equals_ignore_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return equals_ignore_case(h.first, name); });
}

// "patch" becomes "PATCH", while a method outside the list, such as "TRACE" or an empty string,
// becomes "GET" instead of an error.
std::string normalize_method(std::string_view method) {
  std::string upper = core::to_upper_unicode(method);
  static constexpr std::array<std::string_view, 7> k_methods{"GET",    "POST", "PUT",    "PATCH",
                                                             "DELETE", "HEAD", "OPTIONS"};
  if (std::find(k_methods.begin(), k_methods.end(), upper) == k_methods.end()) return "GET";
  return upper;
}

// Stops at the first bad header. A name must be a non-empty run of HTTP token characters.
core::Status check_headers(const HeaderList& headers) {
  for (const auto& [name, value] : headers) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
          return is_tchar(static_cast<unsigned char>(c));
        })) {
      // The name is shown only when it is printable, so a stray control byte is not echoed.
      const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
      });
      return core::network_error("NetworkError: invalid HTTP header name" +
                                 (printable ? " '" + name + "'" : std::string()));
    }
    for (char c : value) {
      const auto b = static_cast<unsigned char>(c);
      // Tab is the one control character let through. A CR or LF would end the header line early
      // and turn the rest of the value into a line of its own. Bytes from 0x80 up pass.
      if ((b < 0x20 && b != '\t') || b == 0x7F) {
        return core::network_error("NetworkError: invalid HTTP header value for '" + name + "'");
      }
    }
  }
  return core::ok_status();
}

HeaderList outgoing_headers(const HeaderList& caller, bool multipart) {
  HeaderList out;
  out.reserve(caller.size() + 1);
  for (const auto& h : caller) {
    if (h.first == "Quvo") continue;
    // A multipart content type has to name the boundary used in the body, which a value set by the
    // caller would not match.
    if (multipart && equals_ignore_case(h.first, "content-type")) continue;
    out.push_back(h);
  }
  out.emplace_back("Quvo", "Desktop-Client");
  return out;
}

bool is_followed_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::string> origin_of(std::string_view url) {
  auto parsed = core::parse_http_url(url);
  if (!parsed.ok()) return std::nullopt;
  const auto& u = parsed.value();
  const std::uint16_t port = u.port.value_or(u.scheme == "http" ? 80 : 443);
  return u.scheme + "://" + u.host + ":" + std::to_string(port);
}

// A POST answered with 302 goes on as a GET without its body, but a PUT answered with 302 stays a
// PUT. 307 and 308 never change the method or drop the body.
RedirectStep redirect_step(std::string_view method, int status, std::string_view from_url,
                           std::string_view to_url) {
  RedirectStep step;
  step.method = std::string(method);
  // As the Fetch standard does it: 301/302 turn POST into GET, 303 turns all but GET and HEAD.
  if (((status == 301 || status == 302) && method == "POST") ||
      (status == 303 && method != "GET" && method != "HEAD")) {
    step.method = "GET";
    step.drop_body = true;
  }
  const auto from = origin_of(from_url);
  const auto to = origin_of(to_url);
  // An origin that cannot be determined counts as a different one, so credentials are dropped when
  // in doubt.
  step.cross_origin = !from || !to || *from != *to;
  return step;
}

// The two conditions are independent: headers describing the body go when the body is dropped, and
// credentials go when the origin changes. A same-origin 307 therefore removes nothing.
void apply_redirect_to_headers(HeaderList& headers, const RedirectStep& step) {
  std::erase_if(headers, [&](const auto& h) {
    const auto& n = h.first;
    if (step.drop_body &&
        (equals_ignore_case(n, "content-type") || equals_ignore_case(n, "content-length") ||
         equals_ignore_case(n, "content-encoding") || equals_ignore_case(n, "content-language") ||
         equals_ignore_case(n, "content-location"))) {
      return true;
    }
    return step.cross_origin &&
           (equals_ignore_case(n, "authorization") || equals_ignore_case(n, "cookie") ||
            equals_ignore_case(n, "proxy-authorization"));
  });
}

}  // namespace quvo::http
