#include "core/url.h"

#include <gtest/gtest.h>

#include <string>

namespace quvo::core {
namespace {

using namespace std::string_literals;

TEST(ParseHttpUrl, WrittenOutAsTheStandardDoes) {
  const std::pair<std::string, const char*> cases[] = {
      {"  http://a.test/a b?q=x y&z=\xc3\xa9#f g ", "http://a.test/a%20b?q=x%20y&z=%C3%A9"},
      {"http://a.test/p{x}\"<>?a='b'{}", "http://a.test/p%7Bx%7D%22%3C%3E?a=%27b%27{}"},
      {"http://a.\ttest/x\ny", "http://a.test/xy"},
      {"http://us er:p@ss@a.test", "http://us%20er:p%40ss@a.test/"},
      {"http://a.test/already%20done", "http://a.test/already%20done"},
      // International names in their ASCII form, whatever the process's locale.
      {"http://\xc3\xa9.test/\xc3\xa9", "http://xn--9ca.test/%C3%A9"},
      {"http://B\xc3\xbc"
       "cher.example/",
       "http://xn--bcher-kva.example/"},
      // A backslash ends the host as a slash does: the "@" after it is in the path.
      {"http://127.0.0.1\\@evil.test/", "http://127.0.0.1/@evil.test/"},
      {"http://a.test/x\0y"s, "http://a.test/x%00y"},
      {"HTTPS://A.test:443/./a/../b/%2e%2E/c/.", "https://a.test/c/"},
      {"http://a.test:80", "http://a.test/"},
      {"http://a.test:8080?x", "http://a.test:8080/?x"},
      {"http:a.test", "http://a.test/"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://[0:0::1]:18080/", "http://[::1]:18080/"},
  };
  for (const auto& [in, out] : cases) {
    const auto r = parse_http_url(in);
    ASSERT_TRUE(r.ok()) << in << ": " << r.error();
    EXPECT_EQ(r.value().request_target(), out) << in;
  }
  const auto parts = parse_http_url("http://127.0.0.1\\@evil.test/").value();
  EXPECT_EQ(parts.host, "127.0.0.1");
  EXPECT_EQ(parts.username, "");
}

TEST(ParseHttpUrl, RefusesWhatIsNotAnAbsoluteHttpUrl) {
  const std::pair<std::string, const char*> cases[] = {
      {"127.0.0.1:18081/echo", "relative URL without a base"},
      {"localhost:18081/echo", "unsupported URL scheme 'localhost': only http and https are sent"},
      {"/echo", "relative URL without a base"},
      {"ftp://a.test/", "unsupported URL scheme 'ftp': only http and https are sent"},
      {"http://", "empty host"},
      {"http://u@/x", "empty host"},
      {"http://a.test:99999/", "invalid port number"},
      {"http://a.test:8o/", "invalid port number"},
      {"http://a\0b.test/"s, "invalid domain character"},
      {"http://1.2.3.256/", "invalid IPv4 address"},
      {"http://[::1/", "invalid IPv6 address"},
  };
  for (const auto& [in, error] : cases) {
    const auto r = parse_http_url(in);
    ASSERT_FALSE(r.ok()) << in;
    EXPECT_EQ(r.error(), error) << in;
  }
}

TEST(MaskUrlPassword, ThePasswordGoesTheUserStays) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://alice:s3cret@host/", "http://alice:***@host/"},
      {"https://alice:p:w@d@host:8/x?y=z:q@r", "https://alice:***@host:8/x?y=z:q@r"},
      {"http://alice@host/", "http://alice@host/"},
      {"http://alice:@host/", "http://alice:@host/"},
      {"http://host/path?u=a:b@c", "http://host/path?u=a:b@c"},
      {"http:\\\\bob:pw@host", "http:\\\\bob:***@host"},
      {"not a url", "not a url"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(mask_url_password(in), out) << in;
}

}  // namespace
}  // namespace quvo::core
