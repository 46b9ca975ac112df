// The engine against real peers on loopback; run inside tests/net/run-with-peers.sh.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "core/json.h"
#include "http/send.h"
#include "request_log/request_log.h"

namespace quvo::http {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

const std::string k_origin = "http://origin.test:18080";
const std::string k_origin_tls = "https://origin.test:18443";
const std::string k_auth_proxy = "http://proxy.test:18888";

std::string unique_path(const std::string& tag) {
  static std::atomic<int> n{0};
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  return "/t/" + std::string(info->name()) + "/" + tag + std::to_string(n++);
}

SendRequestArgs get(const std::string& url) {
  SendRequestArgs a;
  a.request_id = "req-" + std::to_string(std::rand());
  a.method = "GET";
  a.url = url;
  return a;
}

// The engine the sends of this file go through; the logging tests put one with a log in place.
SendEngine& engine() {
  static SendEngine shared;
  return shared;
}

core::Result<NativeResponseInfo> send_http_request(const SendRequestArgs& a) {
  return engine().send_and_wait(a);
}
core::Status cancel_http_request(std::string_view id) { return engine().cancel(id); }

// An engine that logs to the file and asks the echo address (empty: no lookup).
void log_to(const std::filesystem::path& file, std::string echo_url) {
  SendEngine::Parts parts;
  parts.log = std::make_shared<request_log::RequestLog>();
  ASSERT_TRUE(parts.log->set_path(file));
  parts.egress_ip_url = std::move(echo_url);
  engine() = SendEngine(std::move(parts));
}

core::Result<NativeResponseInfo> send(const SendRequestArgs& a) { return send_http_request(a); }

NativeResponseInfo send_ok(const SendRequestArgs& a) {
  auto r = send(a);
  EXPECT_TRUE(r.ok()) << a.url << ": " << r.error();
  return r.ok() ? r.value() : NativeResponseInfo{};
}

// What the origin recorded for a path, read over loopback (always direct).
core::Json records(const std::string& path) {
  std::string escaped;
  for (char c : path) escaped += c == '%' ? std::string("%25") : std::string(1, c);
  auto r = send(get("http://127.0.0.1:18080/_record?path=" + escaped));
  if (!r.ok()) return core::Json::array();
  return core::Json::parse(r.value().body);
}

core::Json only_record(const std::string& path) {
  const auto all = records(path);
  EXPECT_EQ(all.size(), 1u) << path;
  return all.empty() ? core::Json::object() : all[0];
}

// The header values the origin received under a name (any letter case).
std::vector<std::string> received(const core::Json& record, std::string name) {
  std::vector<std::string> values;
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& h : record["headers"]) {
    std::string n = h[0];
    for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == name) values.push_back(h[1]);
  }
  return values;
}

bool came_through_proxy(const core::Json& record) { return !received(record, "via").empty(); }

std::string b64(const std::string& s) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int val = 0, bits = -6;
  for (unsigned char c : s) {
    val = (val << 8) + c;
    bits += 8;
    while (bits >= 0) {
      out.push_back(k[(val >> bits) & 0x3F]);
      bits -= 6;
    }
  }
  if (bits > -6) out.push_back(k[((val << 8) >> (bits + 8)) & 0x3F]);
  while (out.size() % 4) out.push_back('=');
  return out;
}

// ---- direct route and request building ---------------------------------------------------

TEST(Direct, DefaultsAndCallerHeaders) {
  const auto path = unique_path("a");
  auto a = get(k_origin + path);
  a.headers = {{"Quvo", "mine"}, {"quvo", "also"}, {"X-Empty", ""}};
  const auto info = send_ok(a);
  EXPECT_EQ(info.status, 200);
  EXPECT_EQ(info.status_text, "OK");
  EXPECT_EQ(info.body, "ok");
  const auto rec = only_record(path);
  EXPECT_FALSE(came_through_proxy(rec));
  EXPECT_EQ(received(rec, "user-agent"), std::vector<std::string>{"Quvo-Desktop/1.0"});
  EXPECT_EQ(received(rec, "accept"), std::vector<std::string>{"*/*"});
  EXPECT_EQ(received(rec, "quvo"), (std::vector<std::string>{"also", "Desktop-Client"}));
  EXPECT_EQ(received(rec, "x-empty"), std::vector<std::string>{""});
  EXPECT_TRUE(received(rec, "accept-encoding").empty());

  const auto own = unique_path("b");
  auto b = get(k_origin + own);
  b.method = "post";
  b.body = std::string(2 << 20, 'x');  // big enough that 100-continue would be asked for
  b.headers = {{"User-Agent", "mine/2"}, {"accept", "text/csv"}};
  send_ok(b);
  const auto rec2 = only_record(own);
  EXPECT_EQ(rec2["method"], "POST");
  EXPECT_EQ(received(rec2, "user-agent"), std::vector<std::string>{"mine/2"});
  EXPECT_EQ(received(rec2, "accept"), std::vector<std::string>{"text/csv"});
  EXPECT_TRUE(received(rec2, "expect").empty());
  EXPECT_TRUE(received(rec2, "content-type").empty());
  EXPECT_EQ(rec2["body"].get<std::string>().size(), b64(*b.body).size());
}

TEST(Direct, MethodsAndBodies) {
  const std::pair<const char*, const char*> methods[] = {
      {"head", "HEAD"}, {"options", "OPTIONS"}, {"get", "GET"},
      {"TRACE", "GET"}, {"delete", "DELETE"},   {"patch", "PATCH"}};
  for (const auto& [in, out] : methods) {
    const auto path = unique_path(in);
    auto a = get(k_origin + path);
    a.method = in;
    a.body = "payload";
    a.headers = {{"Content-Type", "application/json"}};
    send_ok(a);
    const auto rec = only_record(path);
    EXPECT_EQ(rec["method"], out) << in;
    if (std::string(out) != "HEAD") {
      EXPECT_EQ(rec["body"], b64("payload")) << in;
      EXPECT_EQ(received(rec, "content-type"), std::vector<std::string>{"application/json"});
    }
  }
  const auto empty = unique_path("empty");
  auto e = get(k_origin + empty);
  e.method = "PUT";
  e.body = "";
  send_ok(e);
  EXPECT_EQ(only_record(empty)["body"], "");
}

TEST(Direct, HttpsWithTheTestCaAndResponseRules) {
  const auto path = unique_path("tls");
  const auto info = send_ok(get(k_origin_tls + path + "?weird=1&status=299&invalid=1"));
  EXPECT_EQ(info.status, 299);
  EXPECT_EQ(info.status_text, "");
  EXPECT_EQ(info.size_bytes, 3u);
  EXPECT_EQ(info.body, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  const auto find = [&](const std::string& name) -> std::optional<std::string> {
    for (const auto& [n, v] : info.headers) {
      if (n == name) return v;
    }
    return std::nullopt;
  };
  EXPECT_EQ(find("set-cookie"), "b=2");
  EXPECT_EQ(find("x-latin"), std::nullopt);
  EXPECT_EQ(info.content_type, "text/plain; charset=utf-8");
  const auto bad_type = send_ok(get(k_origin + unique_path("ct") + "?ctype=text/caf%C3%A9"));
  EXPECT_EQ(bad_type.content_type, "text/plain");
}

TEST(Direct, GzipBodyIsReturnedRaw) {
  const auto info = send_ok(get(k_origin + unique_path("gz") + "?gzip=1"));
  ASSERT_FALSE(info.body.empty());
  EXPECT_EQ(static_cast<unsigned char>(info.body[0]), 0x1f);
  EXPECT_LT(info.size_bytes, 220u);  // the compressed size, not the 220 plain bytes
  bool encoded = false;
  for (const auto& [n, v] : info.headers)
    encoded = encoded || (n == "content-encoding" && v == "gzip");
  EXPECT_TRUE(encoded);
}

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The upper bounds come from the clock around each send, not from a budget: a busy machine
// stretches the send and its bound alike.
TEST(Direct, TimingEndsWithTheHeaders) {
  auto t0 = Clock::now();
  auto info = send_ok(get(k_origin + unique_path("h") + "?hdelay=300"));
  EXPECT_GE(info.time_ms, 300.0);
  EXPECT_LE(info.time_ms, ms_since(t0));
  t0 = Clock::now();
  info = send_ok(get(k_origin + unique_path("b") + "?bdelay=300"));
  const double whole = ms_since(t0);
  EXPECT_GE(whole, 300.0);
  // The 300 ms body delay is not part of it. (The origin's timer starts before its headers
  // leave, so on a busy machine the body comes less than 300 ms after them.)
  EXPECT_LT(info.time_ms, 300.0);
}

TEST(Direct, InvalidHeadersFailBeforeAnythingIsSent) {
  const auto path = unique_path("inj");
  auto a = get(k_origin + path);
  a.headers = {{"X-A", "1\r\nInjected: yes"}};
  const auto r = send(a);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "NetworkError: invalid HTTP header value for 'X-A'");
  EXPECT_TRUE(records(path).empty());
}

TEST(Direct, OnlyHttpAndHttps) {
  for (const char* url :
       {"ftp://origin.test:18080/x", "file:///etc/hostname", "gopher://origin.test/"}) {
    const auto r = send(get(url));
    ASSERT_FALSE(r.ok()) << url;
    EXPECT_TRUE(r.error().starts_with("NetworkError: ")) << r.error();
  }
}

TEST(Direct, UrlIsWrittenOutAsTheStandardDoes) {
  const auto path = unique_path("sp");
  EXPECT_EQ(send_ok(get(k_origin + path + " x\xc3\xa9?q=a b")).status, 200);
  const auto rec = only_record(path + "%20x%C3%A9");
  EXPECT_EQ(rec["query"], "q=a%20b");
}

TEST(Direct, PrivateHostGoesDirectWhateverTheProxySettings) {
  const auto path = unique_path("p");
  auto a = get("http://127.0.0.1:18080" + path);
  a.use_system_proxy = true;
  a.custom_proxy_url = "ftp://not a proxy";
  EXPECT_EQ(send_ok(a).status, 200);
  EXPECT_FALSE(came_through_proxy(only_record(path)));
}

TEST(Redirects, MethodRulesCredentialsAndLimits) {
  const auto target = unique_path("target");
  auto a = get(k_origin + unique_path("from") + "?status=302&location=" + target);
  a.method = "POST";
  a.body = "data";
  a.headers = {{"Authorization", "Bearer t"}, {"Content-Type", "text/plain"}};
  EXPECT_EQ(send_ok(a).status, 200);
  auto rec = only_record(target);
  EXPECT_EQ(rec["method"], "GET");
  EXPECT_EQ(rec["body"], "");
  EXPECT_TRUE(received(rec, "content-type").empty());
  EXPECT_EQ(received(rec, "authorization"), std::vector<std::string>{"Bearer t"});  // same origin

  const auto kept = unique_path("kept");
  auto b = get(k_origin + unique_path("from") + "?status=307&location=" + kept);
  b.method = "PUT";
  b.body = "data";
  send_ok(b);
  EXPECT_EQ(only_record(kept)["method"], "PUT");
  EXPECT_EQ(only_record(kept)["body"], b64("data"));

  const auto away = unique_path("away");
  auto c =
      get(k_origin + unique_path("from") + "?status=301&location=http://other.test:18080" + away);
  c.headers = {{"Authorization", "Bearer t"},
               {"Cookie", "c=1"},
               {"Proxy-Authorization", "x"},
               {"X-Kept", "1"}};
  send_ok(c);
  rec = only_record(away);
  EXPECT_TRUE(received(rec, "authorization").empty());
  EXPECT_TRUE(received(rec, "cookie").empty());
  EXPECT_TRUE(received(rec, "proxy-authorization").empty());
  EXPECT_EQ(received(rec, "x-kept"), std::vector<std::string>{"1"});

  const auto loop = unique_path("loop");
  auto r = send(get(k_origin + loop + "?loop=1"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "NetworkError: too many redirects (more than 10)");
  r = send(get(k_origin + unique_path("ftp") + "?status=302&location=ftp://origin.test/x"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "NetworkError: redirect to a URL that is not http or https");
}

// ---- multipart -----------------------------------------------------------------------------

TEST(Multipart, PartsAsTheOriginParsesThem) {
  const auto file = std::filesystem::temp_directory_path() / "quvo-net-part.bin";
  std::ofstream(file, std::ios::binary) << std::string("bin\0ary", 7);
  const auto path = unique_path("mp");
  auto a = get(k_origin + path);
  a.method = "POST";
  a.headers = {{"content-TYPE", "application/json"}};
  a.body = "ignored";
  a.multipart_parts =
      std::vector<MultipartPartPayload>{{"text", "title", "hello", std::nullopt, std::nullopt},
                                        {"file", "upload", std::nullopt, file.string(), "  "},
                                        {"File", "notfile", "v", file.string(), "x.bin"},
                                        {"file", "named", std::nullopt, file.string(), "data.bin"}};
  send_ok(a);
  const auto rec = only_record(path);
  const auto types = received(rec, "content-type");
  ASSERT_EQ(types.size(), 1u);
  EXPECT_TRUE(types[0].starts_with("multipart/form-data; boundary=")) << types[0];
  const auto& parts = rec["parts"];
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0]["name"], "title");
  EXPECT_EQ(parts[0]["data"], b64("hello"));
  EXPECT_TRUE(parts[0]["filename"].is_null());
  EXPECT_EQ(parts[1]["filename"], "file");
  EXPECT_EQ(parts[1]["contentType"], "application/octet-stream");
  EXPECT_EQ(parts[1]["data"], b64(std::string("bin\0ary", 7)));
  EXPECT_EQ(parts[2]["name"], "notfile");
  EXPECT_EQ(parts[2]["data"], b64("v"));
  EXPECT_EQ(parts[3]["filename"], "data.bin");

  const auto none = unique_path("none");
  auto b = get(k_origin + none);
  b.method = "POST";
  b.headers = {{"Content-Type", "application/json"}};
  b.multipart_parts = std::vector<MultipartPartPayload>{};
  send_ok(b);
  const auto t = received(only_record(none), "content-type");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_TRUE(t[0].starts_with("multipart/form-data")) << t[0];

  auto c = get(k_origin + unique_path("missing"));
  c.multipart_parts =
      std::vector<MultipartPartPayload>{{"file", "f", std::nullopt, "/no/such/file", std::nullopt}};
  EXPECT_EQ(send(c).error(), "Read file failed (/no/such/file): No such file or directory");
}

// ---- custom proxies ------------------------------------------------------------------------

SendRequestArgs via(const std::string& url, const std::string& proxy,
                    std::optional<std::string> user = std::nullopt,
                    std::optional<std::string> password = std::nullopt) {
  auto a = get(url);
  a.custom_proxy_url = proxy;
  a.custom_proxy_username = std::move(user);
  a.custom_proxy_password = std::move(password);
  a.use_system_proxy = true;  // a custom proxy wins over it
  return a;
}

TEST(CustomProxy, HttpProxyWithBasicAuth) {
  const auto path = unique_path("ok");
  EXPECT_EQ(send_ok(via(k_origin + path, k_auth_proxy, "quvo", "s3cret")).status, 200);
  EXPECT_TRUE(came_through_proxy(only_record(path)));
  // Credentials in the URL serve when none are given apart; separate ones replace them.
  EXPECT_EQ(
      send_ok(via(k_origin + unique_path("url"), "  http://quvo:s3cret@proxy.test:18888 ")).status,
      200);
  EXPECT_EQ(
      send_ok(via(k_origin + unique_path("o"), "http://bad:bad@proxy.test:18888", "quvo", "s3cret"))
          .status,
      200);
  // Over TLS to the origin, through CONNECT.
  EXPECT_EQ(send_ok(via(k_origin_tls + unique_path("tls"), k_auth_proxy, "quvo", "s3cret")).status,
            200);
}

TEST(CustomProxy, WrongCredentialsOverHttp) {
  const std::string squid_auth = "http://squid.test:18891";
  EXPECT_EQ(send_ok(via(k_origin + unique_path("ok"), squid_auth, "quvo", "s3cret")).status, 200);
  const auto plain = send(via(k_origin + unique_path("p"), squid_auth, "quvo", "wrong"));
  ASSERT_TRUE(plain.ok()) << plain.error();
  EXPECT_EQ(plain.value().status, 407);  // the proxy's answer stands; no fallback
  const auto tunnel = send(via(k_origin_tls + unique_path("t"), squid_auth, "quvo", "wrong"));
  ASSERT_FALSE(tunnel.ok());
  EXPECT_TRUE(tunnel.error().starts_with("NetworkError: ")) << tunnel.error();
  EXPECT_NE(tunnel.error().find("407"), std::string::npos) << tunnel.error();
  // tinyproxy refuses a login with 401; the message carries its status as well.
  const auto tiny = send(via(k_origin_tls + unique_path("tiny"), k_auth_proxy, "quvo", "wrong"));
  ASSERT_FALSE(tiny.ok());
  EXPECT_NE(tiny.error().find("401"), std::string::npos) << tiny.error();
  // A user name of spaces is no user name: no credentials at all.
  const auto blank = send(via(k_origin + unique_path("b"), squid_auth, "   ", "s3cret"));
  ASSERT_TRUE(blank.ok());
  EXPECT_EQ(blank.value().status, 407);
}

TEST(CustomProxy, HttpsProxyScheme) {
  const auto path = unique_path("s");
  EXPECT_EQ(send_ok(via(k_origin + path, "https://proxy.test:18444", "quvo", "s3cret")).status,
            200);
  EXPECT_TRUE(came_through_proxy(only_record(path)));
  EXPECT_EQ(
      send_ok(via(k_origin_tls + unique_path("t"), "https://proxy.test:18444", "quvo", "s3cret"))
          .status,
      200);
}

TEST(CustomProxy, Socks5WithCredentials) {
  EXPECT_EQ(
      send_ok(via(k_origin + unique_path("ok"), "socks5://socks.test:11080", "quvo", "s3cret"))
          .status,
      200);
  EXPECT_EQ(send_ok(via(k_origin_tls + unique_path("tls"), "socks5h://socks.test:11080", "quvo",
                        "s3cret"))
                .status,
            200);
  const auto wrong =
      send(via(k_origin + unique_path("w"), "socks5://socks.test:11080", "quvo", "nope"));
  ASSERT_FALSE(wrong.ok());
  EXPECT_TRUE(wrong.error().starts_with("NetworkError: ")) << wrong.error();
  EXPECT_NE(wrong.error().find("proxy authentication failed"), std::string::npos) << wrong.error();
  const auto none = send(via(k_origin + unique_path("n"), "socks5://socks.test:11080"));
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.error().find("proxy authentication failed"), std::string::npos) << none.error();
}

TEST(CustomProxy, UserNameWithColon) {
  EXPECT_EQ(send_ok(via(k_origin + unique_path("a"), "socks5://socks.test:11081", "us:er", "pa:ss"))
                .status,
            200);
  EXPECT_EQ(
      send_ok(via(k_origin + unique_path("b"), "socks5://us%3Aer:pa%3Ass@socks.test:11081")).status,
      200);
}

TEST(CustomProxy, Socks5ResolvesLocallySocks5hAtTheProxy) {
  const auto remote =
      send(via("http://proxyonly.test:18080" + unique_path("h"), "socks5h://socks.test:11082"));
  ASSERT_TRUE(remote.ok()) << remote.error();
  EXPECT_EQ(remote.value().status, 200);
  const auto local =
      send(via("http://proxyonly.test:18080" + unique_path("l"), "socks5://socks.test:11082"));
  ASSERT_FALSE(local.ok());
  EXPECT_TRUE(local.error().starts_with("NetworkError: ")) << local.error();
}

TEST(CustomProxy, InvalidUrlFailsWithItsMessage) {
  EXPECT_EQ(send(via(k_origin + "/x", "socks4://socks.test")).error(),
            "Unsupported proxy scheme 'socks4'. Use http, https, socks5, or socks5h.");
  // A blank custom proxy URL is no custom proxy: the system proxy (none here) applies.
  EXPECT_EQ(send_ok(via(k_origin + unique_path("blank"), "   ")).status, 200);
}

// ---- system proxy ---------------------------------------------------------------------------

void use_env_proxy(const char* name, const char* value) { setenv(name, value, 1); }

SendRequestArgs system(const std::string& url) {
  auto a = get(url);
  a.use_system_proxy = true;
  return a;
}

TEST(SystemProxy, HttpsProxyVariableServesPlainHttpToo) {
  use_env_proxy("https_proxy", "http://proxy.test:18889");
  const auto path = unique_path("env");
  EXPECT_EQ(send_ok(system(k_origin + path)).status, 200);
  EXPECT_TRUE(came_through_proxy(only_record(path)));
  // The direct client ignores the variable.
  const auto direct = unique_path("direct");
  send_ok(get(k_origin + direct));
  EXPECT_FALSE(came_through_proxy(only_record(direct)));
}

TEST(SystemProxy, GSettingsProxyComesFirst) {
  setenv("GSETTINGS_BACKEND", "keyfile", 1);
  setenv("XDG_CONFIG_HOME", std::getenv("QUVO_NET_GSETTINGS_HOME"), 1);
  use_env_proxy("HTTPS_PROXY", "http://127.0.0.1:9");  // would fail if it were used
  const auto path = unique_path("gs");
  EXPECT_EQ(send_ok(system(k_origin + path)).status, 200);
  EXPECT_TRUE(came_through_proxy(only_record(path)));
}

TEST(SystemProxy, FallsBackDirectOn503And504) {
  use_env_proxy("HTTP_PROXY", "http://squid.test:18890");
  const auto path = unique_path("503");
  auto a = system("http://sq503.test:18080" + path);
  const auto info = send_ok(a);
  EXPECT_EQ(info.status, 200);
  EXPECT_EQ(only_record(path).size() > 0, true);
  const auto cached = unique_path("504");
  auto b = system(k_origin + cached);
  b.headers = {{"Cache-Control", "only-if-cached"}};
  EXPECT_EQ(send_ok(b).status, 200);
  EXPECT_FALSE(came_through_proxy(only_record(cached)));
}

TEST(SystemProxy, KeepsOtherStatusesAndRetriesNetworkErrors) {
  use_env_proxy("HTTP_PROXY", "http://proxy.test:18889");
  const auto path = unique_path("500");
  EXPECT_EQ(send_ok(system(k_origin + path + "?status=500")).status, 500);
  EXPECT_TRUE(came_through_proxy(only_record(path)));
}

TEST(SystemProxy, BodyFailureIsNeitherANetworkErrorNorRetried) {
  use_env_proxy("HTTP_PROXY", "http://proxy.test:18889");
  const auto path = unique_path("short");
  const auto r = send(system(k_origin + path + "?short=1"));
  ASSERT_FALSE(r.ok());
  EXPECT_FALSE(r.error().starts_with("NetworkError")) << r.error();
  EXPECT_EQ(records(path).size(), 1u);
}

TEST(SystemProxy, UnreachableProxyRetriesDirect) {
  use_env_proxy("HTTP_PROXY", "http://proxy.test:9");
  const auto path = unique_path("down");
  EXPECT_EQ(send_ok(system(k_origin + path)).status, 200);
  EXPECT_FALSE(came_through_proxy(only_record(path)));
}

// ---- cancellation -------------------------------------------------------------------------

// Sends in the background and cancels after `after`; the outcome and how long it took.
std::pair<core::Result<NativeResponseInfo>, Clock::duration> cancel_after(SendRequestArgs a,
                                                                          Clock::duration after) {
  auto pending = std::async(std::launch::async, [a] {
    const auto t0 = Clock::now();
    auto r = send_http_request(a);
    return std::make_pair(std::move(r), Clock::now() - t0);
  });
  std::this_thread::sleep_for(after);
  // On a loaded machine the send may not have registered yet, and a cancel of an unknown id is
  // ignored: ask again until it ends.
  do {
    EXPECT_TRUE(cancel_http_request(a.request_id).ok());
  } while (pending.wait_for(20ms) != std::future_status::ready);
  return pending.get();
}

// Cancels a send once the origin holds its request (so the send is waiting for the answer) and
// `hold` has passed since then: the moment is seen, not guessed, however long the start takes
// on a busy machine. Answers the outcome and the time from the cancel to the end.
std::pair<core::Result<NativeResponseInfo>, Clock::duration> cancel_once_received(
    SendRequestArgs a, const std::string& path, Clock::duration hold = 0ms) {
  auto pending = std::async(std::launch::async, [a] { return send_http_request(a); });
  const auto deadline = Clock::now() + 20s;
  while (records(path).empty() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(records(path).empty()) << "the origin never received " << path;
  std::this_thread::sleep_for(hold);
  const auto cancelled = Clock::now();
  do {
    EXPECT_TRUE(cancel_http_request(a.request_id).ok());
  } while (pending.wait_for(20ms) != std::future_status::ready);
  auto r = pending.get();
  return {std::move(r), Clock::now() - cancelled};
}

TEST(Cancel, WhileWaitingForHeadersWithoutStallingOthers) {
  const auto slow_path = unique_path("slow");
  auto slow = get(k_origin + slow_path + "?hdelay=5000");
  auto other = std::async(std::launch::async, [] {
    return send_http_request(get(k_origin + unique_path("other") + "?hdelay=400"));
  });
  const auto [r, took] = cancel_once_received(slow, slow_path);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "RequestCancelled");
  EXPECT_LT(took, 150ms);  // from the cancel; generous for busy CI machines
  const auto o = other.get();
  ASSERT_TRUE(o.ok()) << o.error();
  EXPECT_EQ(o.value().status, 200);
  EXPECT_TRUE(cancel_http_request("unknown-id").ok());
}

TEST(Cancel, WhileTheNameLookupHangs) {
  auto hanging = get("http://hangs.test:18080/x");
  const auto t0 = Clock::now();
  auto other = std::async(std::launch::async, [] {
    std::this_thread::sleep_for(50ms);
    const auto s = Clock::now();
    auto r = send_http_request(get(k_origin + unique_path("during")));
    return std::make_pair(std::move(r), Clock::now() - s);
  });
  const auto [r, took] = cancel_after(hanging, 300ms);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "RequestCancelled");
  EXPECT_LT(took, 300ms + 150ms);
  const auto [o, other_took] = other.get();
  ASSERT_TRUE(o.ok()) << o.error();
  EXPECT_LT(other_took, 500ms);  // not stalled behind the 5 s lookup
  EXPECT_LT(Clock::now() - t0, 2s);
}

TEST(Cancel, TakesEffectWhileTheBodyIsRead) {
  auto a = get(k_origin + unique_path("body") + "?bdelay=3000");
  const auto [r, took] = cancel_after(a, 200ms);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "RequestCancelled");
  EXPECT_LT(took, 1s);
  // An endless body too: the flag is watched to the last byte.
  const auto [endless, endless_took] =
      cancel_after(get(k_origin + unique_path("endless") + "?endless=1"), 100ms);
  EXPECT_EQ(endless.ok() ? "" : endless.error(), "RequestCancelled");
  EXPECT_LT(endless_took, 1s);
}

TEST(Cancel, SystemProxyAttemptIsNotRetried) {
  use_env_proxy("HTTP_PROXY", "http://proxy.test:18889");
  auto a = system(k_origin + unique_path("sp") + "?hdelay=3000");
  const auto [r, took] = cancel_after(a, 150ms);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "RequestCancelled");
  EXPECT_LT(took, 1s);
}

// ---- hostile URLs, peers and files ---------------------------------------------------------

// The route is judged on the URL as the standard reads it, and that is the URL that goes out.
TEST(HostileUrls, TheHostJudgedIsTheHostConnectedTo) {
  const auto proxied = [](const std::string& url) {
    return via(url, k_auth_proxy, "quvo", "s3cret");
  };
  // A backslash ends the host: 127.0.0.1 goes direct, and "@origin.test..." is path.
  const auto one = unique_path("bs");
  EXPECT_EQ(send_ok(proxied("http://127.0.0.1:18080\\@origin.test:18080" + one)).status, 200);
  EXPECT_FALSE(came_through_proxy(only_record("/@origin.test:18080" + one)));
  // The other way round the public name goes through the proxy.
  const auto two = unique_path("bs");
  EXPECT_EQ(send_ok(proxied("http://origin.test:18080\\@127.0.0.1:18080" + two)).status, 200);
  EXPECT_TRUE(came_through_proxy(only_record("/@127.0.0.1:18080" + two)));
  // A NUL does not cut the URL short: it is sent percent-encoded, and before the last "@" it
  // is part of a password the transfer refuses, so neither host is asked.
  const auto three = unique_path("nul");
  EXPECT_EQ(send_ok(proxied("http://127.0.0.1:18080"s + three + "\0tail"s)).status, 200);
  EXPECT_FALSE(came_through_proxy(only_record(three + "%00tail")));
  const auto cut = unique_path("nul");
  const auto refused = send(proxied("http://origin.test:18080\0@127.0.0.1:18080"s + cut));
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().starts_with("NetworkError: ")) << refused.error();
  EXPECT_TRUE(records(cut).empty());
  // Nor either host's root (the settings tests, run beside, ask the TLS origin's).
  for (const auto& record : records("/"))
    EXPECT_EQ(received(record, "host"), std::vector<std::string>{"origin.test:18443"});
  // Without a scheme nothing is guessed and nothing is sent.
  const auto four = unique_path("noscheme");
  for (const std::string& url :
       {"127.0.0.1:18080" + four, "origin.test:18080" + four, "localhost:18080" + four}) {
    const auto r = send(proxied(url));
    ASSERT_FALSE(r.ok()) << url;
    EXPECT_TRUE(r.error().starts_with("NetworkError: ")) << r.error();
  }
  EXPECT_TRUE(records(four).empty());
  EXPECT_EQ(send(get("127.0.0.1:18080/x")).error(),
            "NetworkError: invalid URL: relative URL without a base");
  EXPECT_EQ(send(get("localhost:18080/x")).error(),
            "NetworkError: invalid URL: unsupported URL scheme 'localhost': only http and https "
            "are sent");
}

TEST(HostileServers, BodyLimitAndHugeHeaderLines) {
  const std::string over_limit =
      "NetworkError: the response body is larger than the limit of 256 MiB";
  // Announced too long: refused as the headers arrive, before any of it is held.
  EXPECT_EQ(send(get(k_origin + unique_path("big") + "?stream=300000000")).error(), over_limit);
  // Never announced: counted as it arrives.
  EXPECT_EQ(send(get(k_origin + unique_path("endless") + "?endless=1")).error(), over_limit);
  // Just under the limit is kept whole.
  EXPECT_EQ(send_ok(get(k_origin + unique_path("fits") + "?stream=20000000")).size_bytes,
            20000000u);
  const auto huge = send(get(k_origin + unique_path("hdr") + "?bighdr=10000000"));
  ASSERT_FALSE(huge.ok());
  EXPECT_TRUE(huge.error().starts_with("NetworkError: the response headers are too large"))
      << huge.error();
}

TEST(Multipart, OnlyRegularFilesWithinTheLimit) {
  const auto dir = std::filesystem::path(std::getenv("QUVO_NET_WORK"));
  const auto fifo = dir / "part.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto sparse = dir / "part.sparse";
  { std::ofstream(sparse) << ""; }
  std::filesystem::resize_file(sparse, (std::uintmax_t{256} << 20) + 1);
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/zero", "not a regular file"},
      {fifo.string(), "not a regular file"},
      {sparse.string(), "the file is larger than the limit of 256 MiB"},
  };
  for (const auto& [file, reason] : cases) {
    auto a = get(k_origin + unique_path("mp"));
    a.method = "POST";
    a.multipart_parts =
        std::vector<MultipartPartPayload>{{"file", "f", std::nullopt, file, std::nullopt}};
    const auto t0 = Clock::now();
    EXPECT_EQ(send(a).error(), "Read file failed (" + file + "): " + reason);
    EXPECT_LT(Clock::now() - t0, 2s) << file;
  }
}

// The parts are read from the engine's own copy as they go out, again after a 307.
TEST(Multipart, PartsGoOutAgainAfterA307) {
  const auto file = std::filesystem::path(std::getenv("QUVO_NET_WORK")) / "part-307.bin";
  const std::string data = std::string(300000, 'q') + std::string("\0end", 4);
  std::ofstream(file, std::ios::binary) << data;
  const auto target = unique_path("target");
  auto a = get(k_origin + unique_path("from") + "?status=307&location=" + target);
  a.method = "POST";
  a.multipart_parts =
      std::vector<MultipartPartPayload>{{"file", "f", std::nullopt, file.string(), "d.bin"}};
  EXPECT_EQ(send_ok(a).status, 200);
  const auto parts = only_record(target)["parts"];
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0]["data"], b64(data));
}

TEST(Direct, HeaderOfSpacesOnlyIsSent) {
  const auto path = unique_path("sp");
  auto a = get(k_origin + path);
  a.headers = {{"X-Spaces", "   "}, {"X-Blank", " \t "}};
  send_ok(a);
  const auto rec = only_record(path);
  // White space around a value is not part of it on the wire: the fields arrive empty.
  EXPECT_EQ(received(rec, "x-spaces"), std::vector<std::string>{""});
  EXPECT_EQ(received(rec, "x-blank"), std::vector<std::string>{""});
}

// ---- egress IP and the request log --------------------------------------------------------

std::vector<core::Json> log_lines(const std::filesystem::path& file) {
  std::vector<core::Json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(core::Json::parse(line));
  return lines;
}

TEST(Logging, EgressCacheRouteKindsAndEntries) {
  const auto log =
      std::filesystem::path(std::getenv("QUVO_NET_WORK")) / "logs" / "request_logs.jsonl";
  const auto echo_path = unique_path("ip").replace(0, 2, "/ip");
  // Plain http, so the proxy's Via header shows which route the lookup took.
  log_to(log, "http://echo.test:18080" + echo_path);

  auto a = get(k_origin + unique_path("one"));
  a.log_request = true;
  a.method = "patch";
  send_ok(a);
  a.url = k_origin + unique_path("two");
  send_ok(a);  // within the minute, same route kind: no second lookup
  EXPECT_EQ(records(echo_path).size(), 1u);

  auto p = via(k_origin + unique_path("proxied"), k_auth_proxy, "quvo", "s3cret");
  p.log_request = true;
  send_ok(p);  // the other route kind asks again, through the same proxy
  const auto echo = records(echo_path);
  ASSERT_EQ(echo.size(), 2u);
  EXPECT_TRUE(came_through_proxy(echo[1]));

  const auto cancelled_path = unique_path("cancelled");
  auto c = get(k_origin + cancelled_path + "?hdelay=3000");
  c.log_request = true;
  // 100 ms after the origin has it, so more than that after the send's clock started.
  const auto [r, took] = cancel_once_received(c, cancelled_path, 100ms);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "RequestCancelled");

  auto quiet = get(k_origin + unique_path("quiet"));
  send_ok(quiet);  // logRequest false: no entry

  const auto lines = log_lines(log);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["method"], "PATCH");
  EXPECT_EQ(lines[0]["status"], 200);
  EXPECT_EQ(lines[0]["clientIp"], "203.0.113.5");
  EXPECT_EQ(lines[0]["useProxy"], false);
  EXPECT_EQ(lines[1]["clientIp"], "203.0.113.5");
  EXPECT_EQ(lines[2]["clientIp"], "198.51.100.7");
  EXPECT_EQ(lines[2]["useProxy"], true);
  EXPECT_EQ(lines[3]["status"], 0);
  EXPECT_EQ(lines[3]["statusText"], "");
  EXPECT_EQ(lines[3]["sizeBytes"], 0);
  EXPECT_EQ(lines[3]["useProxy"], false);
  EXPECT_EQ(lines[3]["error"], "RequestCancelled");
  EXPECT_EQ(lines[3]["clientIp"], "203.0.113.5");  // the slot held the proxy entry: asked again
  EXPECT_GE(lines[3]["timeMs"].get<double>(), 90.0);
  EXPECT_EQ(records(echo_path).size(), 3u);
}

TEST(Logging, PasswordInTheUrlIsMasked) {
  const auto log =
      std::filesystem::path(std::getenv("QUVO_NET_WORK")) / "logs3" / "request_logs.jsonl";
  log_to(log, "");
  const auto path = unique_path("cred");
  auto a = get("http://alice:s3cret@origin.test:18080" + path);
  a.log_request = true;
  send_ok(a);
  EXPECT_EQ(received(only_record(path), "authorization"),
            std::vector<std::string>{"Basic " + b64("alice:s3cret")});
  const auto lines = log_lines(log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["url"], "http://alice:***@origin.test:18080" + path);
}

TEST(Logging, NoEchoAddressNoLookup) {
  const auto log =
      std::filesystem::path(std::getenv("QUVO_NET_WORK")) / "logs2" / "request_logs.jsonl";
  log_to(log, "");
  auto a = get(k_origin + unique_path("x"));
  a.log_request = true;
  send_ok(a);
  const auto lines = log_lines(log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0]["clientIp"].is_null());
}

}  // namespace
}  // namespace quvo::http
