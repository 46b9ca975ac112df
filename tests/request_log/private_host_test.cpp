#include "request_log/private_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quvo::request_log {
namespace {

TEST(IsPrivateOrLocalHost, NamesAndRanges) {
  const char* private_hosts[] = {"localhost",
                                 "LocalHost",
                                 "127.0.0.1",
                                 "127.8.9.10",
                                 "::1",
                                 "[::1]",
                                 "[[::1]]",
                                 "0:0:0:0:0:0:0:1",
                                 "10.1.2.3",
                                 "172.16.0.1",
                                 "172.31.255.255",
                                 "192.168.1.1",
                                 "169.254.0.5",
                                 "fd12::1",
                                 "fc00::",
                                 "fe80::1",
                                 "febf::1",
                                 "printer.local",
                                 "db.internal",
                                 "  localhost\t",
                                 "\n[::1] ",
                                 " 10.1.2.3 ",
                                 "\u00A0db.internal\u3000"};
  for (const char* h : private_hosts) EXPECT_TRUE(is_private_or_local_host(h)) << h;

  const char* public_hosts[] = {
      "172.15.0.1", "172.32.0.1", "192.169.0.1", "0.0.0.0", "100.64.0.1", "8.8.8.8",
      "255.255.255.255", "224.0.0.1", "fec0::1", "::", "::ffff:192.168.1.1", "::ffff:127.0.0.1",
      "printer.LOCAL", "db.INTERNAL", "localhost.", "example.com", "", "   ",
      // Only strict dotted decimal counts here; URL forms are normalised by the URL parser.
      "127.1", "0x7f000001", "010.0.0.1", "127.0.0.1.", "fe80::1%eth0", "local"};
  for (const char* h : public_hosts) EXPECT_FALSE(is_private_or_local_host(h)) << h;
}

TEST(UrlHost, ParsesHostsLikeABrowser) {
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
  for (const auto& c : cases) EXPECT_EQ(url_host(c.url), c.host) << c.url;
}

TEST(UrlUsesPrivateHost, JudgesTheParsedHost) {
  struct Case {
    const char* url;
    bool is_private;
  } cases[] = {
      {"http://localhost:3000/api", true},
      {"http://[::1]:8080", true},
      {"http://127.1/", true},
      {"https://0x7f000001/", true},
      {"http://0177.0.0.1/", true},
      {"http://Printer.LOCAL/", true},  // the parser lower-cases it
      {"http://user@192.168.0.10/", true},
      {"http://[fd00::5]/", true},
      {"http://bücher.internal/", true},
      {"file://127.0.0.1/x", true},
      {"http://example.com/", false},
      {"http://127.0.0.1.nip.io/", false},
      {"http://[::ffff:127.0.0.1]/", false},
      {"http://10.0.0.1@example.com/", false},
      {"not a url", false},
      {"localhost:3000", false},
      {"file:///tmp/x", false},
      {"http://localhost:99999/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(url_uses_private_host(c.url), c.is_private) << c.url;
}

}  // namespace
}  // namespace quvo::request_log
