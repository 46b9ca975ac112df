#include "http/request_rules.h"

#include <gtest/gtest.h>

namespace quvo::http {
namespace {

TEST(NormalizeMethod, KnownMethodsElseGet) {
  const std::pair<const char*, const char*> cases[] = {
      {"get", "GET"},     {"head", "HEAD"},      {"options", "OPTIONS"},
      {"Patch", "PATCH"}, {"delete", "DELETE"},  {"TRACE", "GET"},
      {"", "GET"},        {"po\xc3\x9f", "GET"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalize_method(in), out) << in;
}

TEST(CheckHeaders, NamesMustBeTokensValuesWithoutControls) {
  EXPECT_TRUE(
      check_headers({{"X-Ok", "a\tb ~"}, {"X-Empty", ""}, {"X-Latin", "caf\xc3\xa9"}}).ok());
  const std::pair<HeaderList, const char*> bad[] = {
      {{{"X-Bad", "a\r\nInjected: 1"}}, "NetworkError: invalid HTTP header value for 'X-Bad'"},
      {{{"X-Bad", std::string("a\0b", 3)}}, "NetworkError: invalid HTTP header value for 'X-Bad'"},
      {{{"X-Bad", "a\nb"}}, "NetworkError: invalid HTTP header value for 'X-Bad'"},
      {{{"Bad Name", "v"}}, "NetworkError: invalid HTTP header name 'Bad Name'"},
      {{{"Bad:Name", "v"}}, "NetworkError: invalid HTTP header name 'Bad:Name'"},
      {{{"", "v"}}, "NetworkError: invalid HTTP header name ''"},
      {{{"X\r\nY", "v"}}, "NetworkError: invalid HTTP header name"},
  };
  for (const auto& [headers, message] : bad) {
    const auto r = check_headers(headers);
    ASSERT_FALSE(r.ok()) << message;
    EXPECT_EQ(r.error(), message);
  }
}

TEST(OutgoingHeaders, QuvoReplacedExactlyContentTypeDroppedForMultipart) {
  const HeaderList caller = {
      {"Quvo", "mine"}, {"quvo", "kept"}, {"Content-Type", "application/json"}, {"X-A", "1"}};
  EXPECT_EQ(outgoing_headers(caller, false), (HeaderList{{"quvo", "kept"},
                                                         {"Content-Type", "application/json"},
                                                         {"X-A", "1"},
                                                         {"Quvo", "Desktop-Client"}}));
  EXPECT_EQ(outgoing_headers({{"CONTENT-TYPE", "x"}, {"content-type", "y"}}, true),
            (HeaderList{{"Quvo", "Desktop-Client"}}));
}

TEST(Redirects, MethodRulesAndCrossOriginCredentials) {
  struct Case {
    const char* method;
    int status;
    const char* to;
    const char* method_after;
    bool drop_body;
    bool cross_origin;
  } cases[] = {
      {"POST", 301, "http://a.test/x", "GET", true, false},
      {"POST", 302, "http://a.test/x", "GET", true, false},
      {"PUT", 302, "http://a.test/x", "PUT", false, false},
      {"PUT", 303, "http://a.test/x", "GET", true, false},
      {"HEAD", 303, "http://a.test/x", "HEAD", false, false},
      {"POST", 307, "http://a.test/x", "POST", false, false},
      {"PATCH", 308, "http://a.test:80/x", "PATCH", false, false},
      {"GET", 301, "https://a.test/x", "GET", false, true},
      {"GET", 302, "http://b.test/x", "GET", false, true},
      {"GET", 302, "http://a.test:8080/x", "GET", false, true},
  };
  for (const auto& c : cases) {
    const auto step = redirect_step(c.method, c.status, "http://A.test/start", c.to);
    EXPECT_EQ(step.method, c.method_after) << c.method << " " << c.status << " " << c.to;
    EXPECT_EQ(step.drop_body, c.drop_body) << c.method << " " << c.status;
    EXPECT_EQ(step.cross_origin, c.cross_origin) << c.to;
  }
  HeaderList headers = {{"Authorization", "a"},
                        {"cookie", "c"},
                        {"Proxy-Authorization", "p"},
                        {"Content-Type", "t"},
                        {"X-A", "1"}};
  apply_redirect_to_headers(headers, RedirectStep{"GET", false, true});
  EXPECT_EQ(headers, (HeaderList{{"Content-Type", "t"}, {"X-A", "1"}}));
  apply_redirect_to_headers(headers, RedirectStep{"GET", true, false});
  EXPECT_EQ(headers, (HeaderList{{"X-A", "1"}}));
  for (int s : {301, 302, 303, 307, 308}) EXPECT_TRUE(is_followed_redirect(s));
  for (int s : {300, 304, 305, 306, 200}) EXPECT_FALSE(is_followed_redirect(s));
}

}  // namespace
}  // namespace quvo::http
