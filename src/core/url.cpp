/*
 * Turns raw text into the parts of an http or https URL and writes those parts back as one string.
 * parse_http_url consumes its input from the left, scheme then authority, and next cuts the
 * fragment and the query off the remainder, which leaves the path. User information, path, query
 * and fragment are percent-encoded as they are stored, so request_target only joins them.
 * mask_url_password works on the raw text alone and needs no successful parse.
 */
#include "core/url.h"

#include <array>
#include <vector>

#include "core/hex.h"
#include "core/url_host.h"

namespace quvo::core {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_slash(char c) { return c == '/' || c == '\\'; }

// The percent-encode sets of the standard, each a superset of the one before.
enum class EncodeSet { Fragment, Query, SpecialQuery, Path, Userinfo };

// Control bytes, DEL and the bytes of non-ASCII UTF-8 characters are encoded in every set. '%' is
// in none of them, so an escape already present, such as %20, passes through instead of becoming
// %2520.
bool in_set(unsigned char b, EncodeSet set) {
  if (b <= 0x1F || b > 0x7E) return true;
  const char c = static_cast<char>(b);
  const auto any = [c](std::string_view chars) { return chars.find(c) != std::string_view::npos; };
  switch (set) {
    case EncodeSet::Fragment:
      return any(" \"<>`");
    case EncodeSet::Query:
      return any(" \"#<>");
    case EncodeSet::SpecialQuery:
      return any(" \"#<>'");
    case EncodeSet::Path:
      return any(" \"#<>?`{}");
    case EncodeSet::Userinfo:
      return any(" \"#<>?`{}/:;=@[\\]^|");
  }
  return false;
}

void append_encoded(std::string& out, std::string_view in, EncodeSet set) {
  for (const char c : in) {
    const auto b = static_cast<unsigned char>(c);
    if (in_set(b, set)) {
      append_percent_encoded(out, b);
    } else {
      out += c;
    }
  }
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool is_single_dot(std::string_view s) { return s == "." || lower(s) == "%2e"; }
bool is_double_dot(std::string_view s) {
  const std::string l = lower(s);
  return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

std::string encode_path(std::string_view raw) {
  // Segments split at either slash; "." and ".." (also percent-encoded) are resolved.
  std::vector<std::string> segments;
  std::size_t start = 0;
  // The index runs one past the end, so the final segment is handled by the same code as those
  // that a slash closes.
  for (std::size_t i = 0; i <= raw.size(); ++i) {
    if (i < raw.size() && !is_slash(raw[i])) continue;
    const std::string_view segment = raw.substr(start, i - start);
    const bool last = i == raw.size();
    if (is_double_dot(segment)) {
      // A ".." with nothing left to remove is ignored, so the path cannot climb above the root.
      if (!segments.empty()) segments.pop_back();
      // A dot segment at the end leaves an empty segment, which keeps the closing slash: "a/b/.."
      // pushes a and b, drops b, adds the empty one and gives "/a/".
      if (last) segments.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) segments.emplace_back();
    } else {
      std::string encoded;
      append_encoded(encoded, segment, EncodeSet::Path);
      segments.push_back(std::move(encoded));
    }
    start = i + 1;
  }
  std::string path;
  for (const auto& s : segments) path += "/" + s;
  return path.empty() ? "/" : path;
}

}  // namespace

// The fragment is left out. A query that is present but empty still writes its "?".
std::string HttpUrl::request_target() const {
  std::string out = scheme + "://";
  if (!username.empty() || !password.empty()) {
    out += username;
    if (!password.empty()) out += ":" + password;
    out += "@";
  }
  out += host;
  if (port) out += ":" + std::to_string(*port);
  out += path;
  if (query) out += "?" + *query;
  return out;
}

Result<HttpUrl> parse_http_url(std::string_view raw) {
  const std::string input = strip_url_input(raw);
  // A view into input, as are the pieces cut from it below, so input has to stay alive and
  // unchanged until the parts are copied into url.
  std::string_view rest = input;
  auto scheme = read_url_scheme(rest);
  if (!scheme) return Error{"relative URL without a base"};
  if (*scheme != "http" && *scheme != "https")
    return Error{"unsupported URL scheme '" + *scheme + "': only http and https are sent"};
  HttpUrl url;
  url.scheme = std::move(*scheme);

  while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);
  const std::size_t authority_end = rest.find_first_of("/\\?#");
  std::string_view authority = rest.substr(0, authority_end);
  rest.remove_prefix(authority.size());

  // User information: everything before the last "@"; the first ":" ends the user name.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    // With "a@b@host" the information is "a@b", and its inner "@" is stored as %40, so the joined
    // URL has a single separator.
    const std::string_view info = authority.substr(0, at);
    const std::size_t colon = info.find(':');
    append_encoded(url.username, info.substr(0, colon), EncodeSet::Userinfo);
    if (colon != std::string_view::npos)
      append_encoded(url.password, info.substr(colon + 1), EncodeSet::Userinfo);
    authority.remove_prefix(at + 1);
  }

  const std::size_t host_end = host_end_in_authority(authority);
  const std::string_view host = authority.substr(0, host_end);
  if (host.empty()) return Error{"empty host"};
  auto parsed_host = parse_host(host, true);
  if (!parsed_host.ok()) return Error{parsed_host.error()};
  url.host = std::move(parsed_host.value());
  if (host_end < authority.size()) {
    auto port = parse_port(authority.substr(host_end + 1));
    if (!port.ok()) return Error{port.error()};
    const std::uint16_t default_port = url.scheme == "http" ? 80 : 443;
    // The scheme's default port is dropped, so http with :80 and http without a port give the same
    // result, while http with :443 keeps it.
    if (port.value() && *port.value() != default_port) url.port = port.value();
  }

  // The fragment goes first because a "?" after "#" belongs to it: "/a#b?c" has the fragment "b?c"
  // and no query.
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    url.fragment.emplace();
    append_encoded(*url.fragment, rest.substr(hash + 1), EncodeSet::Fragment);
    rest = rest.substr(0, hash);
  }
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    url.query.emplace();
    append_encoded(*url.query, rest.substr(question + 1), EncodeSet::SpecialQuery);
    rest = rest.substr(0, question);
  }
  // The first slash (or backslash) only starts the path.
  if (!rest.empty()) rest.remove_prefix(1);
  url.path = encode_path(rest);
  return url;
}

std::string mask_url_password(std::string_view url) {
  std::string_view rest = url;
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::string(url);
  std::size_t p = colon + 1;
  while (p < rest.size() && is_slash(rest[p])) ++p;
  const std::size_t authority_end = rest.find_first_of("/\\?#", p);
  const std::string_view authority = rest.substr(
      p, authority_end == std::string_view::npos ? std::string_view::npos : authority_end - p);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(url);
  const std::size_t password_colon = authority.substr(0, at).find(':');
  if (password_colon == std::string_view::npos || password_colon + 1 == at) return std::string(url);
  std::string out(url.substr(0, p + password_colon + 1));
  out += "***";
  out += url.substr(p + at);
  return out;
}

}  // namespace quvo::core
