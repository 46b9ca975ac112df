#include "http/request_rules.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>

#include "core/hex.h"
#include "core/utf8.h"

namespace quvo::http {
namespace {

bool is_tchar(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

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

std::string normalize_method(std::string_view method) {
  std::string upper = core::to_upper_unicode(method);
  static constexpr std::array<std::string_view, 7> k_methods{"GET",    "POST", "PUT",    "PATCH",
                                                             "DELETE", "HEAD", "OPTIONS"};
  if (std::find(k_methods.begin(), k_methods.end(), upper) == k_methods.end()) return "GET";
  return upper;
}

core::Status check_headers(const HeaderList& headers) {
  for (const auto& [name, value] : headers) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
          return is_tchar(static_cast<unsigned char>(c));
        })) {
      // The name is shown only when it is printable, so a stray control byte is not echoed.
      const bool printable = std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
      });
      return core::Error{"NetworkError: invalid HTTP header name" +
                         (printable ? " '" + name + "'" : std::string())};
    }
    for (char c : value) {
      const auto b = static_cast<unsigned char>(c);
      if ((b < 0x20 && b != '\t') || b == 0x7F) {
        return core::Error{"NetworkError: invalid HTTP header value for '" + name + "'"};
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
    if (multipart && equals_ignore_case(h.first, "content-type")) continue;
    out.push_back(h);
  }
  out.emplace_back("Quvo", "Desktop-Client");
  return out;
}

std::string encode_request_url(std::string_view url) {
  while (!url.empty() && static_cast<unsigned char>(url.front()) <= 0x20) url.remove_prefix(1);
  while (!url.empty() && static_cast<unsigned char>(url.back()) <= 0x20) url.remove_suffix(1);
  std::string out;
  out.reserve(url.size());
  const auto scheme_end = url.find("://");
  std::size_t rest = 0;
  if (scheme_end != std::string_view::npos) {
    rest = url.find_first_of("/?#", scheme_end + 3);
    if (rest == std::string_view::npos) rest = url.size();
  }
  enum class Part { path, query, fragment } part = Part::path;
  for (std::size_t i = 0; i < url.size(); ++i) {
    const char c = url[i];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (i < rest) {
      out += c;
      continue;
    }
    if (c == '?' && part == Part::path) part = Part::query;
    if (c == '#' && part != Part::fragment) part = Part::fragment;
    const auto b = static_cast<unsigned char>(c);
    const bool encode = b <= 0x20 || b >= 0x7F || c == '"' || c == '<' || c == '>' ||
                        (c == '`' && part != Part::query) ||
                        ((c == '{' || c == '}') && part == Part::path) ||
                        (c == '\'' && part == Part::query);
    if (encode) {
      core::append_percent_encoded(out, b);
    } else {
      out += c;
    }
  }
  return out;
}

bool is_followed_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::string> origin_of(std::string_view url) {
  CURLU* h = curl_url();
  const std::string text(url);
  std::optional<std::string> out;
  if (curl_url_set(h, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (curl_url_get(h, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(h, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(h, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
      std::string origin = std::string(scheme) + "://" + host + ":" + port;
      std::transform(origin.begin(), origin.end(), origin.begin(), lower);
      out = std::move(origin);
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(h);
  return out;
}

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
  step.cross_origin = !from || !to || *from != *to;
  return step;
}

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
