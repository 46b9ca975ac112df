#include "http/proxy_url.h"

#include <gtest/gtest.h>

#include <map>

namespace quvo::http {
namespace {

TEST(NormalizeCustomProxyUrl, MessagesAndTrimming) {
  struct Case {
    const char* raw;
    const char* result;  // the returned text, or the failure message
    bool ok;
  } cases[] = {
      {"   ", "Custom proxy URL is empty", false},
      {"\u00A0\u3000", "Custom proxy URL is empty", false},
      {"  http://proxy.example:8080  ", "http://proxy.example:8080", true},
      {"\thttp://Proxy.Example:3128\u2003", "http://Proxy.Example:3128", true},
      {"SOCKS5://Proxy.Example", "SOCKS5://Proxy.Example", true},
      {"socks5h://user:pw@proxy.example:1080", "socks5h://user:pw@proxy.example:1080", true},
      {"https://[::1]:8443", "https://[::1]:8443", true},
      {"socks4://proxy.example:1080",
       "Unsupported proxy scheme 'socks4'. Use http, https, socks5, or socks5h.", false},
      {"ftp://proxy.example",
       "Unsupported proxy scheme 'ftp'. Use http, https, socks5, or socks5h.", false},
      {"socks5:proxy.example", "Custom proxy URL is missing a host", false},
      {"socks5://", "Custom proxy URL is missing a host", false},
      {"http://", "Invalid custom proxy URL: empty host", false},
      {"http://user@", "Invalid custom proxy URL: empty host", false},
      {"proxy.example:8080",
       "Unsupported proxy scheme 'proxy.example'. Use http, https, socks5, or socks5h.", false},
      {"/relative", "Invalid custom proxy URL: relative URL without a base", false},
      {"8080", "Invalid custom proxy URL: relative URL without a base", false},
      {"http://proxy.example:99999", "Invalid custom proxy URL: invalid port number", false},
      {"http://proxy.example:80a", "Invalid custom proxy URL: invalid port number", false},
      {"http://1.2.3.256", "Invalid custom proxy URL: invalid IPv4 address", false},
      {"http://[::g]", "Invalid custom proxy URL: invalid IPv6 address", false},
      {"http://exa mple", "Invalid custom proxy URL: invalid domain character", false},
      {"http://xn--a.example", "Invalid custom proxy URL: invalid international domain name",
       false},
      {"socks5://exa<mple:1080", "Invalid custom proxy URL: invalid domain character", false},
  };
  for (const auto& c : cases) {
    const auto r = normalize_custom_proxy_url(c.raw);
    ASSERT_EQ(r.ok(), c.ok) << c.raw;
    EXPECT_EQ(r.ok() ? r.value() : r.error(), c.result) << c.raw;
  }
}

TEST(ProxyAddressForTransfer, FillsTheSchemesUsualPort) {
  const std::map<std::string, std::string> cases = {
      {"http://proxy.test", "http://proxy.test:80"},
      {"https://proxy.test", "https://proxy.test:443"},
      {"socks5://proxy.test", "socks5://proxy.test:1080"},
      {"socks5h://proxy.test", "socks5h://proxy.test:1080"},
      {"proxy.test:3128", "http://proxy.test:3128"},
      {"HTTP://proxy.test:3128/", "http://proxy.test:3128"},
      {"http://us%3Aer:p%40ss@proxy.test", "http://us%3Aer:p%40ss@proxy.test:80"},
      // Whatever path, query or fragment the address carries, the written form has none, so
      // it reads again as itself.
      {"http://proxy.test//", "http://proxy.test:80"},
      {"http://proxy.test:3128/a/b?c=d#e", "http://proxy.test:3128"},
      {"proxy.test?x", "http://proxy.test:80"},
  };
  for (const auto& [in, out] : cases) {
    const auto r = proxy_address_for_transfer(in);
    ASSERT_TRUE(r.ok()) << in << ": " << r.error();
    EXPECT_EQ(r.value(), out) << in;
  }
  const auto stripped = proxy_address_for_transfer("socks5://a:b@proxy.test:9", true);
  ASSERT_TRUE(stripped.ok());
  EXPECT_EQ(stripped.value(), "socks5://proxy.test:9");
  EXPECT_FALSE(proxy_address_for_transfer("ftp://proxy.test").ok());
  EXPECT_FALSE(proxy_address_for_transfer("http://").ok());
  // A NUL is refused, not taken as the end of the address (which would name another host).
  const auto nul = proxy_address_for_transfer(std::string("http://proxy.test\0.evil.test", 28));
  ASSERT_FALSE(nul.ok());
  EXPECT_EQ(nul.error(), "proxy address holds a NUL byte");
  for (const char* host : {"http://a%7fb:1", "proxy%7f.test:8080"}) {
    const auto bad = proxy_address_for_transfer(host);
    ASSERT_FALSE(bad.ok()) << host;
    EXPECT_EQ(bad.error(), "proxy address has an invalid host") << host;
  }
}

TEST(SystemProxyCandidates, OperatingSystemFirstThenVariablesInOrder) {
  std::map<std::string, std::string> env;
  const auto getenv_text = [&](const char* name) -> std::optional<std::string> {
    const auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  env = {{"all_proxy", "socks5://all.test:1"},
         {"HTTPS_PROXY", "http://https.test:2"},
         {"http_proxy", ""},
         {"HTTP_PROXY", "ftp://bad.test"}};
  EXPECT_EQ(system_proxy_candidates(OsProxy{true, "os.test", 3128}, getenv_text),
            (std::vector<std::string>{"http://os.test:3128", "socks5://os.test:3128",
                                      "http://https.test:2", "socks5://all.test:1"}));
  // A disabled or host-less system proxy adds nothing; spaces are a value, not nothing.
  env = {{"https_proxy", "http://only.test:8"}};
  EXPECT_EQ(system_proxy_candidates(OsProxy{false, "os.test", 1}, getenv_text),
            (std::vector<std::string>{"http://only.test:8"}));
  EXPECT_EQ(system_proxy_candidates(OsProxy{true, "", 1}, getenv_text),
            (std::vector<std::string>{"http://only.test:8"}));
  env = {{"HTTP_PROXY", "\xff\xfe"}};
  EXPECT_TRUE(system_proxy_candidates(std::nullopt, getenv_text).empty());
}

}  // namespace
}  // namespace quvo::http
