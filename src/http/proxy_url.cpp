#include "http/proxy_url.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <idn2.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/unicode_space.h"
#include "core/utf8.h"

namespace quvo::http {
namespace {

bool is_special(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool forbidden_host_char(unsigned char c) {
  static constexpr std::string_view k = std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17);
  return k.find(static_cast<char>(c)) != std::string_view::npos;
}

bool forbidden_domain_char(unsigned char c) {
  return forbidden_host_char(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// One IPv4 part by the URL standard: decimal, 0x hex or 0-led octal. nullopt when invalid.
std::optional<unsigned long long> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int base = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    base = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    base = 8;
    part.remove_prefix(1);
  }
  if (part.empty()) return 0;
  unsigned long long v = 0;
  for (char c : part) {
    const int d = hex_value(c);
    if (d < 0 || d >= base) return std::nullopt;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (v > 0xFFFFFFFFULL * 256) return v;  // far out of range; stop growing
  }
  return v;
}

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

bool ends_in_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const auto last = parts.back();
  if (!last.empty() &&
      std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  return ipv4_number(last).has_value() && last.size() >= 2 && last[0] == '0' &&
         (last[1] == 'x' || last[1] == 'X');
}

bool valid_ipv4(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return false;
  std::vector<unsigned long long> numbers;
  for (auto p : parts) {
    auto n = ipv4_number(p);
    if (!n) return false;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return false;
  }
  unsigned long long limit = 1;
  for (std::size_t i = 0; i < 5 - numbers.size(); ++i) limit *= 256;
  return numbers.back() < limit;
}

core::Result<std::string> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']') return core::Error{"invalid IPv6 address"};
    const std::string inner(input.substr(1, input.size() - 2));
    unsigned char buf[16];
    if (inet_pton(AF_INET6, inner.c_str(), buf) != 1) return core::Error{"invalid IPv6 address"};
    return std::string(input);
  }
  if (!special) {
    for (char c : input) {
      if (c != '%' && forbidden_host_char(static_cast<unsigned char>(c))) {
        return core::Error{"invalid domain character"};
      }
    }
    return std::string(input);
  }
  if (input.empty()) return core::Error{"empty host"};
  const std::string decoded = percent_decode(input);
  std::string ascii;
  const bool all_ascii = std::all_of(decoded.begin(), decoded.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (all_ascii && lower_ascii(decoded).find("xn--") == std::string::npos) {
    ascii = lower_ascii(decoded);
  } else {
    if (!core::is_valid_utf8(decoded)) return core::Error{"invalid international domain name"};
    char* out = nullptr;
    const int rc = idn2_to_ascii_8z(decoded.c_str(), &out, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
    if (rc != IDN2_OK) return core::Error{"invalid international domain name"};
    ascii = lower_ascii(out);
    idn2_free(out);
  }
  if (ascii.empty()) return core::Error{"empty host"};
  for (char c : ascii) {
    if (forbidden_domain_char(static_cast<unsigned char>(c))) {
      return core::Error{"invalid domain character"};
    }
  }
  if (ends_in_number(ascii) && !valid_ipv4(ascii)) return core::Error{"invalid IPv4 address"};
  return ascii;
}

struct CurlUrl {
  CURLU* h = curl_url();
  ~CurlUrl() { curl_url_cleanup(h); }
};

std::optional<std::string> url_part(CURLU* h, CURLUPart part) {
  char* out = nullptr;
  if (curl_url_get(h, part, &out, 0) != CURLUE_OK) return std::nullopt;
  std::string s(out);
  curl_free(out);
  return s;
}

}  // namespace

core::Result<UrlShape> parse_url_shape(std::string_view text) {
  // The parser drops leading and trailing C0 controls and spaces, and every tab and newline.
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  std::string input;
  for (char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') input += c;
  }
  std::size_t i = 0;
  const auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (input.empty() || !is_alpha(input[0])) return core::Error{"relative URL without a base"};
  while (i < input.size() && (is_alpha(input[i]) || (input[i] >= '0' && input[i] <= '9') ||
                              input[i] == '+' || input[i] == '-' || input[i] == '.')) {
    ++i;
  }
  if (i >= input.size() || input[i] != ':') return core::Error{"relative URL without a base"};
  UrlShape shape;
  shape.scheme = lower_ascii(std::string_view(input).substr(0, i));
  const bool special = is_special(shape.scheme);
  std::string_view rest = std::string_view(input).substr(i + 1);

  const auto is_slash = [&](char c) { return c == '/' || (special && c == '\\'); };
  if (special) {
    if (shape.scheme == "file") {
      // Enough for a proxy check: a file URL never carries a usable host here.
      return shape;
    }
    while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);
  } else {
    if (rest.size() < 2 || rest[0] != '/' || rest[1] != '/') return shape;  // no authority
    rest.remove_prefix(2);
  }
  std::size_t end = 0;
  while (end < rest.size() && !is_slash(rest[end]) && rest[end] != '?' && rest[end] != '#') ++end;
  std::string_view authority = rest.substr(0, end);
  const auto at = authority.rfind('@');
  if (at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
    if (special && authority.empty()) return core::Error{"empty host"};
  }
  // The port follows the last ':' outside brackets.
  std::string_view host = authority;
  std::string_view port;
  bool in_brackets = false;
  for (std::size_t k = 0; k < authority.size(); ++k) {
    if (authority[k] == '[') in_brackets = true;
    if (authority[k] == ']') in_brackets = false;
    if (authority[k] == ':' && !in_brackets) {
      host = authority.substr(0, k);
      port = authority.substr(k + 1);
      break;
    }
  }
  if (special && host.empty()) return core::Error{"empty host"};
  if (!port.empty()) {
    unsigned long value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return core::Error{"invalid port number"};
      value = value * 10 + static_cast<unsigned long>(c - '0');
      if (value > 65535) return core::Error{"invalid port number"};
    }
  }
  auto parsed = parse_host(host, special);
  if (!parsed.ok()) return core::Error{parsed.error()};
  shape.has_host = true;
  shape.host = std::move(parsed.value());
  return shape;
}

core::Result<std::string> normalize_custom_proxy_url(std::string_view raw) {
  const std::string_view trimmed = core::trim_unicode_whitespace(raw);
  if (trimmed.empty()) return core::Error{"Custom proxy URL is empty"};
  auto shape = parse_url_shape(trimmed);
  if (!shape.ok()) return core::Error{"Invalid custom proxy URL: " + shape.error()};
  const auto& scheme = shape.value().scheme;
  if (scheme != "http" && scheme != "https" && scheme != "socks5" && scheme != "socks5h") {
    return core::Error{"Unsupported proxy scheme '" + scheme +
                       "'. Use http, https, socks5, or socks5h."};
  }
  if (!shape.value().has_host || shape.value().host.empty()) {
    return core::Error{"Custom proxy URL is missing a host"};
  }
  return std::string(trimmed);
}

core::Result<std::string> proxy_address_for_transfer(std::string_view address,
                                                     bool strip_credentials) {
  std::string text(address);
  if (text.find("://") == std::string::npos) text = "http://" + text;
  CurlUrl url;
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
  if (!url_part(url.h, CURLUPART_PORT)) curl_url_set(url.h, CURLUPART_PORT, known->second, 0);
  if (strip_credentials) {
    curl_url_set(url.h, CURLUPART_USER, nullptr, 0);
    curl_url_set(url.h, CURLUPART_PASSWORD, nullptr, 0);
  }
  auto out = url_part(url.h, CURLUPART_URL);
  if (!out) return core::Error{"proxy address cannot be written"};
  // The transfer wants no path; drop the "/" the writer adds.
  if (out->ends_with("/")) out->pop_back();
  return *out;
}

std::vector<std::string> system_proxy_candidates(
    const std::optional<OsProxy>& os,
    const std::function<std::optional<std::string>(const char*)>& getenv_text) {
  std::vector<std::string> list;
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
