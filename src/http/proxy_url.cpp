/*
 * Checks proxy addresses and rewrites them into the form the transfer takes. A custom URL is
 * checked by normalize_custom_proxy_url, which leaves its text alone apart from trimming;
 * proxy_address_for_transfer does the rewriting, with libcurl's URL parser. The system list uses
 * that same conversion as a filter, so an address it refuses never becomes a candidate.
 */
#include "http/proxy_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>

#include "core/unicode_space.h"
#include "core/url_host.h"
#include "core/utf8.h"

namespace quvo::http {
namespace {

// Frees the handle on every return path, the early error returns included.
struct CurlUrl {
  CURLU* h = curl_url();
  ~CurlUrl() { curl_url_cleanup(h); }
};

// Gives nullopt for a part the URL lacks as well as for any other libcurl error. The text is
// copied before libcurl's buffer is freed.
std::optional<std::string> url_part(CURLU* h, CURLUPart part) {
  char* out = nullptr;
  if (curl_url_get(h, part, &out, 0) != CURLUE_OK) return std::nullopt;
  std::string s(out);
  curl_free(out);
  return s;
}

}  // namespace

core::Result<std::string> normalize_custom_proxy_url(std::string_view raw) {
  const std::string_view trimmed = core::trim_unicode_whitespace(raw);
  if (trimmed.empty()) return core::Error{"Custom proxy URL is empty"};
  auto parsed = core::parse_url_host(trimmed);
  if (!parsed.ok()) return core::Error{"Invalid custom proxy URL: " + parsed.error()};
  const auto& scheme = parsed.value().scheme;
  // Narrower than the table in proxy_address_for_transfer: socks4 and socks4a are refused here,
  // though an environment variable may still name them.
  if (scheme != "http" && scheme != "https" && scheme != "socks5" && scheme != "socks5h") {
    return core::Error{"Unsupported proxy scheme '" + scheme +
                       "'. Use http, https, socks5, or socks5h."};
  }
  if (!parsed.value().has_host || parsed.value().host.empty()) {
    return core::Error{"Custom proxy URL is missing a host"};
  }
  return std::string(trimmed);
}

core::Result<std::string> proxy_address_for_transfer(std::string_view address,
                                                     bool strip_credentials) {
  // libcurl reads a C string: a NUL would silently cut the address short.
  if (address.find('\0') != std::string_view::npos)
    return core::Error{"proxy address holds a NUL byte"};
  std::string text(address);
  if (text.find("://") == std::string::npos) text = "http://" + text;
  CurlUrl url;
  // The flag lets libcurl parse schemes it does not support itself, which leaves the decision to
  // the table below.
  const CURLUcode rc = curl_url_set(url.h, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) return core::Error{curl_url_strerror(rc)};
  const auto scheme = url_part(url.h, CURLUPART_SCHEME);
  static constexpr std::array<std::pair<std::string_view, const char*>, 6> k_ports{{
      {"http", "80"},
      {"https", "443"},
      {"socks4", "1080"},
      {"socks4a", "1080"},
      {"socks5", "1080"},
      {"socks5h", "1080"},
  }};
  const auto known = std::find_if(k_ports.begin(), k_ports.end(),
                                  [&](const auto& p) { return scheme && p.first == *scheme; });
  if (known == k_ports.end()) {
    return core::Error{"unsupported proxy scheme '" + scheme.value_or("") + "'"};
  }
  const auto host = url_part(url.h, CURLUPART_HOST);
  if (!host || host->empty()) return core::Error{"proxy address has no host"};
  // libcurl decodes %XX in a host and writes the bytes out raw: a control character or space
  // would make an address that no longer reads.
  if (std::any_of(host->begin(), host->end(),
                  [](unsigned char c) { return c <= 0x20 || c == 0x7f; }))
    return core::Error{"proxy address has an invalid host"};
  if (!url_part(url.h, CURLUPART_PORT)) curl_url_set(url.h, CURLUPART_PORT, known->second, 0);
  if (strip_credentials) {
    curl_url_set(url.h, CURLUPART_USER, nullptr, 0);
    curl_url_set(url.h, CURLUPART_PASSWORD, nullptr, 0);
  }
  // The transfer wants no path: clear it, the query and the fragment, then drop the "/" the
  // writer adds.
  curl_url_set(url.h, CURLUPART_PATH, nullptr, 0);
  curl_url_set(url.h, CURLUPART_QUERY, nullptr, 0);
  curl_url_set(url.h, CURLUPART_FRAGMENT, nullptr, 0);
  auto out = url_part(url.h, CURLUPART_URL);
  if (!out) return core::Error{"proxy address cannot be written"};
  if (out->ends_with("/")) out->pop_back();
  return *out;
}

std::vector<std::string> system_proxy_candidates(
    const std::optional<OsProxy>& os,
    const std::function<std::optional<std::string>(const char*)>& getenv_text) {
  std::vector<std::string> list;
  // The conversion serves only as a test; the list keeps the address as it came, and
  // system_proxy_config converts it again.
  const auto add = [&](const std::string& address) {
    if (proxy_address_for_transfer(address).ok()) list.push_back(address);
  };
  if (os && os->enabled && !os->host.empty()) {
    const std::string host_port = os->host + ":" + std::to_string(os->port);
    add("http://" + host_port);
    add("socks5://" + host_port);
  }
  for (const char* name :
       {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"}) {
    auto value = getenv_text(name);
    if (value && !value->empty() && core::is_valid_utf8(*value)) add(*value);
  }
  return list;
}

}  // namespace quvo::http
