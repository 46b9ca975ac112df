/*
 * Tests in two steps which hosts count as private or local. The first test gives host text
 * straight to is_private_or_local_host, which trims and unbrackets it but reads addresses
 * strictly. The second parses a whole URL first and asks url_uses_private_host, so shortened,
 * hexadecimal and octal addresses and upper-case names arrive already normalised. That is why
 * 127.1 is public in the first table and private in the second.
 */
#include "request_log/private_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quvo::request_log {
namespace {

TEST(IsPrivateOrLocalHost, NamesAndRanges) {
  // Covers both ends of the ranges, 172.16 to 172.31 and fe80 to febf, and trimming that includes
  // the Unicode spaces U+00A0 and U+3000.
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

  // The near misses: 172.15 and 172.32 lie just outside the range, and fec0 just past febf.
  // Suffixes are matched by case although localhost is not, and IPv4 addresses mapped into IPv6
  // are not unwrapped.
  const char* public_hosts[] = {
      "172.15.0.1", "172.32.0.1", "192.169.0.1", "0.0.0.0", "100.64.0.1", "8.8.8.8",
      "255.255.255.255", "224.0.0.1", "fec0::1", "::", "::ffff:192.168.1.1", "::ffff:127.0.0.1",
      "printer.LOCAL", "db.INTERNAL", "localhost.", "example.com", "", "   ",
      // Only strict dotted decimal counts here; URL forms are normalised by the URL parser.
      "127.1", "0x7f000001", "010.0.0.1", "127.0.0.1.", "fe80::1%eth0", "local"};
  for (const char* h : public_hosts) EXPECT_FALSE(is_private_or_local_host(h)) << h;
}

TEST(UrlUsesPrivateHost, JudgesTheParsedHost) {
  struct Case {
    const char* url;
    std::optional<bool> is_private;  // nullopt: not a URL the engine sends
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
      {"http://example.com/", false},
      {"http://127.0.0.1.nip.io/", false},
      {"http://[::ffff:127.0.0.1]/", false},
      {"http://10.0.0.1@example.com/", false},
      {"not a url", std::nullopt},
      {"localhost:3000", std::nullopt},
      {"file://127.0.0.1/x", std::nullopt},
      {"http://localhost:99999/", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto url = core::parse_http_url(c.url);
    // The value is read only after a successful parse. The optional keeps "public" and "not a URL"
    // apart, so a refused URL cannot pass for a public host.
    const std::optional<bool> judged =
        url.ok() ? std::optional(url_uses_private_host(url.value())) : std::nullopt;
    EXPECT_EQ(judged, c.is_private) << c.url;
  }
}

}  // namespace
}  // namespace quvo::request_log
