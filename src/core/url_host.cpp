#include "core/url_host.h"

#include <idn2.h>

#include <array>
#include <memory>
#include <vector>

#include "core/utf8.h"

namespace quvo::core {
namespace {

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

int hex_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  const char l = ascii_lower(c);
  if (l >= 'a' && l <= 'f') return l - 'a' + 10;
  return -1;
}

// ---- Hosts -----------------------------------------------------------------------------------

using Ipv6Pieces = std::array<std::uint16_t, 8>;

// The URL standard's IPv6 parser (the text between the brackets).
std::optional<Ipv6Pieces> parse_ipv6(std::string_view in) {
  Ipv6Pieces address{};
  int piece = 0;
  // Index of the piece that follows the "::", or -1 while none has been seen. A second "::" is
  // refused, since the size of each gap would be ambiguous.
  int compress = -1;
  std::size_t p = 0;
  // Reading past the end gives NUL, which is no digit, colon or dot, so the look-aheads below need
  // no bounds checks.
  const auto at = [&](std::size_t i) { return i < in.size() ? in[i] : '\0'; };
  const auto end = [&] { return p >= in.size(); };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    // The "::" takes up one zero piece itself, so in "::1" the 1 is first stored in piece 1 and
    // moved to the end later.
    compress = ++piece;
  }
  while (!end()) {
    // Text left over after eight pieces is an error; the check also keeps address[piece] within
    // the array.
    if (piece == 8) return std::nullopt;
    if (at(p) == ':') {
      if (compress != -1) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    // Four hex digits at most keep the value within 16 bits; a fifth digit fails below because it
    // is not a colon.
    while (length < 4 && !end() && hex_value(at(p)) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_value(at(p)));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // An IPv4 tail fills the last two pieces.
      if (length == 0) return std::nullopt;
      // The digits were read as hex but belong to a decimal number, so the position goes back to
      // read them again.
      p -= static_cast<std::size_t>(length);
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (!end()) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (!is_ascii_digit(at(p))) return std::nullopt;
        while (!end() && is_ascii_digit(at(p))) {
          const int number = at(p) - '0';
          // -1 means no digit yet. A value of 0 followed by another digit is a leading zero, so
          // "01" is refused while "0" is accepted.
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A lone colon must be followed by something, so "1:" fails here. In "1::" the second colon
      // is still left and is handled at the top of the loop.
      if (end()) return std::nullopt;
    } else if (!end()) {
      return std::nullopt;
    }
    address[piece] = static_cast<std::uint16_t>(value);
    ++piece;
  }
  if (compress != -1) {
    // Moves the pieces after the gap to the end, last one first, swapping zeros into their place.
    // For "1::2" the 2 sits in piece 2 with compress 2, so one swap takes it to piece 7.
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

// Lower-case hex pieces with the first longest run (two or more) of zero pieces as "::".
std::string serialize_ipv6(const Ipv6Pieces& a) {
  int best = -1;
  // Starting at 1 keeps a single zero piece from being shortened, and the strict comparison below
  // keeps the first of two equally long runs.
  int best_len = 1;
  for (int i = 0; i < 8;) {
    if (a[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && a[j] == 0) ++j;
    if (j - i > best_len) {
      best = i;
      best_len = j - i;
    }
    i = j;
  }
  std::string out = "[";
  for (int i = 0; i < 8; ++i) {
    if (i == best) {
      // The piece before the run has already written its own colon, so only a run at the very
      // start needs both.
      out += i == 0 ? "::" : ":";
      i += best_len - 1;
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const int d = (a[i] >> shift) & 0xF;
      // Leading zeros are skipped but the last digit is always written: 0x0010 becomes "10" and a
      // zero piece becomes "0".
      if (d != 0 || started || shift == 0) {
        out += kHex[d];
        started = true;
      }
    }
    if (i != 7) out += ':';
  }
  return out + "]";
}

// The URL standard's IPv4 number: decimal, 0x hex or 0 octal. Saturates far above 2^32 so
// that huge numbers still fail the range checks.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  unsigned radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    // "0x10" reads as 16 and "010" as 8. A bare "0x" leaves no digits and counts as 0.
    s.remove_prefix(2);
    radix = 16;
  } else if (s.size() >= 2 && s[0] == '0') {
    s.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (const char c : s) {
    const int d = hex_value(c);
    if (d < 0 || static_cast<unsigned>(d) >= radix) return std::nullopt;
    value = value * radix + static_cast<unsigned>(d);
    // The cap also keeps the next multiplication inside 64 bits, since 2^40 times 16 is only 2^44.
    if (value > (std::uint64_t{1} << 40)) value = std::uint64_t{1} << 40;
  }
  return value;
}

// Empty parts are kept, so "a..b" gives three parts. The result has at least one entry, which is
// why callers may use back() unchecked.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t dot = s.find('.');
    parts.push_back(s.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    s.remove_prefix(dot + 1);
  }
}

// Decides whether a domain has to be an IPv4 address; one trailing dot is ignored. An all-digit
// last label counts even when it is no valid octal number, so "a.09" ends in an IPv4 error instead
// of passing as a domain.
bool ends_in_a_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) {
    return true;
  }
  return parse_ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4_host(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    const auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last part may fill all the bytes the earlier parts leave: below 2^32 when alone, below
  // 2^24 as the second of two, below 256 as the fourth.
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
  std::uint64_t ipv4 = numbers.back();
  // Earlier parts take the high bytes in order. For "127.1", 127 is shifted by 24 bits and added
  // to 1, giving 127.0.0.1.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) ipv4 += numbers[i] << (8 * (3 - i));
  return std::to_string((ipv4 >> 24) & 0xFF) + "." + std::to_string((ipv4 >> 16) & 0xFF) + "." +
         std::to_string((ipv4 >> 8) & 0xFF) + "." + std::to_string(ipv4 & 0xFF);
}

// The length is given explicitly because the set starts with a NUL, which would otherwise end the
// string at once.
constexpr std::string_view kForbiddenHost{"\0\t\n\r #/:<>?@[\\]^|", 17};

bool has_forbidden_host_code_point(std::string_view s) {
  return s.find_first_of(kForbiddenHost) != std::string_view::npos;
}

// Adds control characters, DEL and "%" to the host set. It runs after percent-decoding, so a "%"
// found here came from "%25" or from an incomplete escape.
bool has_forbidden_domain_code_point(std::string_view s) {
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x1F || u == 0x7F || c == '%') return true;
  }
  return has_forbidden_host_code_point(s);
}

// UTS #46 to ASCII as the URL standard asks for it (no STD3 rules, no DNS length check).
// Plain ASCII labels only need lower-casing; everything else goes through libidn2.
Result<std::string> domain_to_ascii(const std::string& domain) {
  bool plain = true;
  for (const char c : domain) plain = plain && static_cast<unsigned char>(c) < 0x80;
  // A label starting with "xn--" in any case is already encoded, so it goes to libidn2 although it
  // is plain ASCII.
  if (plain) {
    for (const auto label : split_dots(domain)) {
      plain = plain && !lower_ascii(label.substr(0, 4)).starts_with("xn--");
    }
  }
  std::string out;
  if (plain) {
    out = lower_ascii(domain);
  } else {
    char* converted = nullptr;
    const int rc = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(domain.c_str()),
                                  reinterpret_cast<std::uint8_t**>(&converted),
                                  IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    // Takes ownership before the result is checked, so the error return releases the buffer too;
    // libidn2 memory has to go back through idn2_free.
    const std::unique_ptr<char, decltype(&idn2_free)> owner(converted, &idn2_free);
    if (rc != IDN2_OK || !converted) return Error{"invalid international domain name"};
    out = lower_ascii(converted);
  }
  if (out.empty()) return Error{"empty host"};
  return out;
}

// Compares exactly, so it needs the lower-cased scheme that read_url_scheme returns.
bool is_special_scheme(std::string_view s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// file: has a host only after two slashes, never with user information or a port; a drive
// letter or "localhost" leaves it empty.
Result<UrlHost> parse_file_authority(UrlHost url, std::string_view rest) {
  url.has_host = true;
  const auto is_slash = [](char c) { return c == '/' || c == '\\'; };
  if (rest.size() < 2 || !is_slash(rest[0]) || !is_slash(rest[1])) return url;
  rest.remove_prefix(2);
  const std::string_view buffer = rest.substr(0, rest.find_first_of("/\\?#"));
  if (buffer.empty() || is_windows_drive_letter(buffer)) return url;
  auto host = parse_host(buffer, true);
  if (!host.ok()) return Error{host.error()};
  if (host.value() != "localhost") url.host = std::move(host.value());
  return url;
}

}  // namespace

// The URL standard's host parser. `special` is false for schemes with opaque hosts.
Result<std::string> parse_host(std::string_view input, bool special) {
  if (input.starts_with('[')) {
    if (!input.ends_with(']')) return Error{"invalid IPv6 address"};
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return Error{"invalid IPv6 address"};
    return serialize_ipv6(*address);
  }
  if (!special) {
    // "%" is not in this set, so escapes already present in an opaque host stay as written and are
    // not encoded twice.
    if (has_forbidden_host_code_point(input)) return Error{"invalid domain character"};
    // C0 controls and everything past ASCII are percent-encoded.
    std::string out;
    for (const char c : input) {
      const auto u = static_cast<unsigned char>(c);
      if (u <= 0x1F || u >= 0x7F) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out += '%';
        out += kHex[u >> 4];
        out += kHex[u & 0xF];
      } else {
        out += c;
      }
    }
    return out;
  }
  // Decoding comes before the conversion and the character check, so "ex%61mple.com" becomes
  // "example.com" and a hidden "%2F" is refused as a slash.
  const std::string domain = decode_utf8_lossy(percent_decode(input));
  auto ascii = domain_to_ascii(domain);
  if (!ascii.ok()) return ascii;
  if (has_forbidden_domain_code_point(ascii.value())) return Error{"invalid domain character"};
  // Tested on the converted text, so digits that only became ASCII in the conversion also count.
  if (ends_in_a_number(ascii.value())) {
    auto ipv4 = parse_ipv4_host(ascii.value());
    if (!ipv4) return Error{"invalid IPv4 address"};
    return *ipv4;
  }
  return ascii;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Both digits must lie inside the text. Decoded output is not scanned again, so "%2541"
    // becomes "%41" and not "A".
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

Result<std::optional<std::uint16_t>> parse_port(std::string_view port) {
  std::uint32_t value = 0;
  for (const char c : port) {
    if (!is_ascii_digit(c)) return Error{"invalid port number"};
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checking after each digit stops the value long before it could overflow 32 bits. Leading
    // zeros do no harm: "00080" is 80.
    if (value > 65535) return Error{"invalid port number"};
  }
  if (port.empty()) return std::optional<std::uint16_t>{};
  return std::optional<std::uint16_t>{static_cast<std::uint16_t>(value)};
}

std::string strip_url_input(std::string_view raw) {
  while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
  std::string input;
  input.reserve(raw.size());
  // Tabs and line breaks go from the middle as well, but inner spaces stay for the later steps to
  // judge.
  for (const char c : raw) {
    if (c != '\t' && c != '\n' && c != '\r') input += c;
  }
  return input;
}

// Moves `rest` past the colon only on success. "localhost:80" has the form of a scheme, so it
// yields "localhost" and leaves "80".
std::optional<std::string> read_url_scheme(std::string_view& rest) {
  if (rest.empty() || !is_ascii_alpha(rest.front())) return std::nullopt;
  std::size_t colon = 0;
  while (colon < rest.size() && (is_ascii_alpha(rest[colon]) || is_ascii_digit(rest[colon]) ||
                                 rest[colon] == '+' || rest[colon] == '-' || rest[colon] == '.')) {
    ++colon;
  }
  if (colon >= rest.size() || rest[colon] != ':') return std::nullopt;
  std::string scheme = lower_ascii(rest.substr(0, colon));
  rest.remove_prefix(colon + 1);
  return scheme;
}

// For "[::1]:80" the result is 5. User information must be removed first, or the colon before a
// password would end the host.
std::size_t host_end_in_authority(std::string_view authority) {
  bool in_brackets = false;
  for (std::size_t i = 0; i < authority.size(); ++i) {
    if (authority[i] == '[') in_brackets = true;
    if (authority[i] == ']') in_brackets = false;
    if (authority[i] == ':' && !in_brackets) return i;
  }
  return authority.size();
}

Result<UrlHost> parse_url_host(std::string_view raw) {
  const std::string input = strip_url_input(raw);
  std::string_view rest = input;

  // Scheme. Without a base URL, anything that is not "scheme:" fails.
  auto scheme = read_url_scheme(rest);
  if (!scheme) return Error{"relative URL without a base"};
  UrlHost url;
  url.scheme = std::move(*scheme);
  const bool special = is_special_scheme(url.scheme);
  if (url.scheme == "file") return parse_file_authority(std::move(url), rest);

  const auto is_slash = [&](char c) { return c == '/' || (special && c == '\\'); };
  if (special) {
    while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);
  } else if (rest.starts_with("//")) {
    rest.remove_prefix(2);
  } else {
    return url;  // a path without an authority: no host
  }

  std::string_view authority = rest.substr(0, rest.find_first_of(special ? "/\\?#" : "/?#"));
  const std::size_t at_sign = authority.rfind('@');
  if (at_sign != std::string_view::npos) {
    authority.remove_prefix(at_sign + 1);
    if (authority.empty()) return Error{"empty host"};
  }

  // The host ends at the first colon outside brackets; a port follows it.
  const std::size_t host_end = host_end_in_authority(authority);
  const std::string_view host = authority.substr(0, host_end);
  const bool has_port = host_end < authority.size();
  if (host.empty() && (special || has_port)) return Error{"empty host"};
  auto parsed = parse_host(host, special);
  if (!parsed.ok()) return Error{parsed.error()};
  if (has_port) {
    auto port = parse_port(authority.substr(host_end + 1));
    if (!port.ok()) return Error{port.error()};
    url.port = port.value();
  }
  url.has_host = true;
  url.host = std::move(parsed.value());
  return url;
}

}  // namespace quvo::core
