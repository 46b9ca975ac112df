#include "shell/navigation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quvo::shell {
namespace {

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

}  // namespace quvo::shell
