/*
 * Tests the function that takes a URL apart into scheme, host and port. One table checks the
 * parts, one the exact error messages, and a larger one the spelling of the host after
 * normalising. That last table goes through a small helper which turns both a failed parse and a
 * URL without a host into nullopt. The tables are independent, so a case can be added to one
 * without touching the others.
 */
#include "core/url_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quvo::core {
namespace {

TEST(ParseUrlHost, SchemeHostAndPort) {
  struct Case {
    const char* url;
    const char* scheme;
    bool has_host;
    const char* host;
    // Optional because 0 is a real port: ":0" gives 0, while a bare ":" gives nothing.
    std::optional<std::uint16_t> port;
  } cases[] = {
      {"HTTP://User:Pw@Example.COM:8080/x", "http", true, "example.com", 8080},
      {"https://[0:0::1]:/", "https", true, "[::1]", std::nullopt},  // an empty port is none
      {"http://0x7f.1:0", "http", true, "127.0.0.1", 0},
      {"SOCKS5://Proxy.Example:1080", "socks5", true, "Proxy.Example", 1080},
      {"socks5://", "socks5", true, "", std::nullopt},
      {"socks5:proxy.example", "socks5", false, "", std::nullopt},
      {"foo://h%C3%A9/", "foo", true, "h%C3%A9", std::nullopt},
      {"foo://h\u00E9\x01/", "foo", true, "h%C3%A9%01", std::nullopt},
      {"file:///etc/passwd", "file", true, "", std::nullopt},
      {"file://LocalHost/x", "file", true, "", std::nullopt},
      // A last part that only looks like a hex number is a domain, not an IPv4 address.
      {"http://1.0x1000000000000zz/", "http", true, "1.0x1000000000000zz", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto r = parse_url_host(c.url);
    ASSERT_TRUE(r.ok()) << c.url << ": " << r.error();
    EXPECT_EQ(r.value().scheme, c.scheme) << c.url;
    EXPECT_EQ(r.value().has_host, c.has_host) << c.url;
    EXPECT_EQ(r.value().host, c.host) << c.url;
    EXPECT_EQ(r.value().port, c.port) << c.url;
  }
}

// The numbers sit just past their limits: 256 does not fit a byte and 0x100000000 is 2 to the
// power 32, one more than an IPv4 address can hold. In foo.09 the last part is all digits, so the
// whole host is read as IPv4 and then fails.
TEST(ParseUrlHost, FailureMessages) {
  struct Case {
    const char* url;
    // Compared in full, so rewording a message breaks these cases. "a%25b" decodes to "a%b", and
    // the percent sign left over is what makes it an invalid domain character.
    const char* message;
  } cases[] = {
      {"", "relative URL without a base"},
      {"/relative", "relative URL without a base"},
      {"1http://x", "relative URL without a base"},
      {"http://", "empty host"},
      {"http://user@", "empty host"},
      {"http://:80/", "empty host"},
      // Any scheme: an "@" or a ":" with nothing before the next part means a missing host.
      {"socks5://user@", "empty host"},
      {"socks5://:1080", "empty host"},
      {"http://\u00AD/", "empty host"},  // mapped away by IDNA
      {"http://h:99999", "invalid port number"},
      {"http://h:80a", "invalid port number"},
      {"socks5://h:-1", "invalid port number"},
      // The host is read before the port.
      {"http://1.2.3.256:99999", "invalid IPv4 address"},
      {"http://0x100000000/", "invalid IPv4 address"},
      {"http://foo.09/", "invalid IPv4 address"},
      {"http://[::1", "invalid IPv6 address"},
      {"http://[::g]", "invalid IPv6 address"},
      {"socks5://[1::2::3]", "invalid IPv6 address"},
      {"http://exa mple", "invalid domain character"},
      {"http://a%25b/", "invalid domain character"},
      {"socks5://exa<mple", "invalid domain character"},
      {"file://user@host/", "invalid domain character"},
      {"http://xn--a.example", "invalid international domain name"},
      {"http://%C3%28/", "invalid international domain name"},
  };
  for (const auto& c : cases) {
    const auto r = parse_url_host(c.url);
    ASSERT_FALSE(r.ok()) << c.url;
    EXPECT_EQ(r.error(), c.message) << c.url;
  }
}

// The host as text; nullopt when the URL does not parse or has none.
std::optional<std::string> serialised_host(std::string_view url) {
  auto parsed = parse_url_host(url);
  // Both outcomes look the same to the caller; the messages that tell failures apart are checked
  // in the test above. A file URL without a host does not end here, since has_host is true and the
  // host is empty.
  if (!parsed.ok() || !parsed.value().has_host) return std::nullopt;
  // Moves the text out of the local result, which is not used again.
  return std::move(parsed.value().host);
}

// IPv4 parts may be decimal, octal or hex, and the last one fills the bytes that remain: in
// 192.168.257 the 257 is 1 * 256 + 1, giving 1.1, and 2130706433 is 127 * 16777216 + 1, giving
// 127.0.0.1. In IPv6 the first of two equally long zero runs is shortened, and a single zero is
// written out, so 1::2:3:4:5:6:7 gets its 0 back.
TEST(ParseUrlHost, SerialisesHostsLikeABrowser) {
  struct Case {
    const char* url;
    std::optional<std::string> host;
  } cases[] = {
      {"http://localhost:3000", "localhost"},
      {"http://[::1]:8080/", "[::1]"},
      // IPv4 number forms
      {"http://127.1/", "127.0.0.1"},
      {"http://0x7f000001/", "127.0.0.1"},
      {"http://0X7F.1/", "127.0.0.1"},
      {"http://0177.0.0.1/", "127.0.0.1"},
      {"http://2130706433/", "127.0.0.1"},
      {"http://192.168.257/", "192.168.1.1"},
      {"http://10.0.0.1./", "10.0.0.1"},
      {"http://127.0.0.1:65535/", "127.0.0.1"},
      // IPv6: compressed, lower-case, first longest zero run
      {"http://[0:0:0:0:0:0:0:1]/", "[::1]"},
      {"http://[FE80:0:0:0:1:0:0:1]/", "[fe80::1:0:0:1]"},
      {"http://[1:0:0:2:0:0:3:4]/", "[1::2:0:0:3:4]"},
      {"http://[1:0:2:0:3:0:4:0]/", "[1:0:2:0:3:0:4:0]"},
      {"http://[::ffff:192.168.1.1]/", "[::ffff:c0a8:101]"},
      {"http://[1::2:3:4:5:6:7]/", "[1:0:2:3:4:5:6:7]"},
      // domains: lower-cased, percent-decoded, IDNA
      {"HTTP://LOCALHOST/", "localhost"},
      {"http://Printer.LOCAL/", "printer.local"},
      {"http://%6Cocalhost/", "localhost"},
      {"http://b%C3%BCcher.local/", "xn--bcher-kva.local"},
      {"http://Bücher.local/", "xn--bcher-kva.local"},
      {"http://\uFF2C\uFF2F\uFF23\uFF21\uFF2C\uFF28\uFF2F\uFF33\uFF34/", "localhost"},
      {"http://127\u30020\u30020\u30021/", "127.0.0.1"},
      {"http://ab--cd.example/", "ab--cd.example"},
      // user information, slashes, white space, query and fragment
      {"http://user:pw@127.0.0.1:8080/x", "127.0.0.1"},
      {"http://127.0.0.1@example.com/", "example.com"},
      {"http://a@b@10.0.0.1/", "10.0.0.1"},
      {"http:\\\\localhost\\x", "localhost"},
      {"http:localhost", "localhost"},
      {"http:///example.com", "example.com"},
      {"  http://local\thost/\n", "localhost"},
      {"https://example.com:443/?q=1#f", "example.com"},
      {"http://example.com?x@y", "example.com"},
      {"ws://[::1]", "[::1]"},
      // file URLs: no host, or "localhost" dropped
      {"file:///etc/passwd", ""},
      {"file://localhost/etc", ""},
      {"file://C:/x", ""},
      {"file://127.1/x", "127.0.0.1"},
      // other schemes keep the host as written
      {"foo://LocalHost/", "LocalHost"},
      {"foo://127.1/", "127.1"},
      {"foo://[::1]:9/", "[::1]"},
      // failures and URLs without a host
      {"not a url", std::nullopt},
      {"", std::nullopt},
      {"localhost:3000", std::nullopt},  // the scheme is "localhost"
      {"//localhost/", std::nullopt},
      {"mailto:a@localhost", std::nullopt},
      {"foo:/x", std::nullopt},
      {"http://", std::nullopt},
      {"http:///", std::nullopt},
      {"http://user@/", std::nullopt},
      {"http://:80/", std::nullopt},
      {"http://127.0.0.1:65536/", std::nullopt},
      {"http://127.0.0.1:80a/", std::nullopt},
      {"http://[::1/", std::nullopt},
      {"http://[::1]x/", std::nullopt},
      {"http://[::1%25eth0]/", std::nullopt},
      {"http://[1:2:3:4:5:6:7::8]/", std::nullopt},
      {"http://[::1.2.3.04]/", std::nullopt},
      {"http://fe80::1/", std::nullopt},
      {"http://1.2.3.256/", std::nullopt},
      {"http://0x100000000/", std::nullopt},
      {"http://1.2.3.4.5/", std::nullopt},
      {"http://foo.0x/", std::nullopt},
      {"http://foo.123/", std::nullopt},
      {"http://exa mple.com/", std::nullopt},
      {"http://a%25b/", std::nullopt},
      {"http://a%00b/", std::nullopt},
      {"http://%C3%28/", std::nullopt},  // not UTF-8 once decoded
      {"http://xn--/", std::nullopt},    // bad punycode
      {"file://user@host/", std::nullopt},
      {"foo://a b/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(serialised_host(c.url), c.host) << c.url;
}

}  // namespace
}  // namespace quvo::core
