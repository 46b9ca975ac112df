/*
 * Classifies addresses by text alone, without a full URI parser. The inline and external checks
 * share one scheme reader, while application pages are matched against the whole origin. Mail
 * addresses are additionally rebuilt field by field, so that those naming files drop out.
 */
#include "shell/navigation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quvo::shell {
namespace {

// Empty when there is no colon, nothing before it, or a character no scheme may hold: "/a:b" gives
// "". Callers rely on the empty result matching none of their schemes.
std::string scheme_of(std::string_view uri) {
  const std::size_t colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(uri.substr(0, colon));
  for (char& c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A header field's name as the mail program reads it: unescaped, in lower case.
std::string field_name(std::string_view field) {
  const std::string_view name = field.substr(0, field.find('='));
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    int hi = 0;
    int lo = 0;
    char c = name[i];
    // Both digits must lie inside the name; a malformed escape stays as literal text. "%41ttach"
    // gives 4 * 16 + 1 = 65, 'A', and so "attach".
    if (c == '%' && i + 2 < name.size() && (hi = hex_value(name[i + 1])) >= 0 &&
        (lo = hex_value(name[i + 2])) >= 0) {
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool names_a_file(std::string_view field) {
  const std::string name = field_name(field);
  return name == "attach" || name == "attachment";
}

}  // namespace

bool is_app_page(std::string_view uri) {
  if (uri.substr(0, k_app_origin.size()) != k_app_origin) return false;
  const std::string_view rest = uri.substr(k_app_origin.size());
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

bool is_inline_document(std::string_view uri) {
  const std::string scheme = scheme_of(uri);
  return scheme == "about" || scheme == "data" || scheme == "blob";
}

bool opens_externally(std::string_view uri) {
  static constexpr std::array<std::string_view, 4> k_schemes = {"http", "https", "mailto", "tel"};
  const std::string scheme = scheme_of(uri);
  return std::find(k_schemes.begin(), k_schemes.end(), scheme) != k_schemes.end();
}

std::string without_attachments(std::string_view uri) {
  const std::size_t query = uri.find('?');
  if (scheme_of(uri) != "mailto" || query == std::string_view::npos) return std::string(uri);
  std::string kept(uri.substr(0, query));
  std::string_view rest = uri.substr(query + 1);
  // Stays '?' until a field is kept, so "mailto:a?attach=/x&subject=b" becomes
  // "mailto:a?subject=b", and with no field kept the '?' goes too.
  char separator = '?';
  while (true) {
    const std::size_t amp = rest.find('&');
    const std::string_view field = rest.substr(0, amp);
    if (!field.empty() && !names_a_file(field)) {
      kept += separator;
      kept += field;
      separator = '&';
    }
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return kept;
}

}  // namespace quvo::shell
