#include "core/url_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quvo::core {
namespace {

TEST(ParseUrlHost, SchemeHostAndPort) {
  struct Case {
    const char* url;
    const char* scheme;
    bool has_host;
    const char* host;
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

TEST(ParseUrlHost, FailureMessages) {
  struct Case {
    const char* url;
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

}  // namespace
}  // namespace quvo::core
