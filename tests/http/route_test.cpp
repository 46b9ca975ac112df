/*
 * Pins the decisions around sending a request: which route it takes, when a system proxy's failure
 * leads to a direct second try, how a send is cancelled, and how proxy clients are shared. It also
 * covers reading multipart parts from files written to the temporary directory. The broken lock
 * cases spoil a shared store first and then build the registry or cache on it, so that the failure
 * must come back as an error result.
 */
#include "http/route.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "broken_lock.h"
#include "http/attempt.h"
#include "http/cancel_registry.h"
#include "http/clients.h"
#include "http/send.h"

namespace quvo::http {
namespace {

TEST(Route, ChoiceTable) {
  const CustomProxySettings none{};
  const CustomProxySettings custom{"http://p.test", std::nullopt, std::nullopt};
  // The rows run in order of precedence: a private host goes direct even with both proxies on
  // offer, a custom proxy beats the system one, and the system proxy is used only when no custom
  // URL is set.
  struct Case {
    bool private_host;
    const CustomProxySettings* custom;
    bool system;
    Route route;
  } cases[] = {
      {true, &custom, true, Route::Direct},        {false, &custom, true, Route::CustomProxy},
      {false, &custom, false, Route::CustomProxy}, {false, &none, true, Route::SystemProxy},
      {false, &none, false, Route::Direct},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(choose_route(c.private_host, *c.custom, c.system), c.route);
  }
}

TEST(Route, PreparedCustomProxySettings) {
  // Blank means unset: a URL or user name that is empty after trimming, or a password of length
  // zero, comes back without a value.
  const auto blank = prepare_custom_proxy("  \t", "  ", "");
  EXPECT_FALSE(blank.url);
  EXPECT_FALSE(blank.username);
  EXPECT_FALSE(blank.password);
  // Only the outer blanks of the user name go; the colon inside it stays part of the name.
  const auto given = prepare_custom_proxy(" socks5://p.test ", " us:er ", "  ");
  EXPECT_EQ(given.url, "socks5://p.test");
  EXPECT_EQ(given.username, "us:er");
  EXPECT_EQ(given.password, "  ");  // a password is never trimmed
}

TEST(Route, DirectRetryAfterSystemProxy) {
  // Wraps a finished answer that carries nothing but a status, so the decision can rest on that
  // number alone.
  const auto answer = [](std::uint16_t status) {
    NativeResponseInfo info;
    info.status = status;
    return core::Result<NativeResponseInfo>(info);
  };
  // These statuses may come from the proxy itself, so the server might still be reachable
  // directly. Their neighbours 500, 501 and 505 in the next loop count as the server's own answer
  // and are not tried again.
  for (std::uint16_t s : {407, 408, 502, 503, 504})
    EXPECT_TRUE(retry_direct_after_system_proxy(answer(s))) << s;
  for (std::uint16_t s : {200, 404, 500, 501, 505})
    EXPECT_FALSE(retry_direct_after_system_proxy(answer(s))) << s;
  using core::ErrorKind;
  const auto failure = [](const char* text, ErrorKind kind) {
    return core::Result<NativeResponseInfo>(core::Error{text, 0, kind});
  };
  EXPECT_TRUE(retry_direct_after_system_proxy(
      failure("NetworkError: Could not resolve proxy", ErrorKind::Network)));
  // A cancelled send must stay ended; a direct retry would start again what the user stopped.
  EXPECT_FALSE(retry_direct_after_system_proxy(failure("RequestCancelled", ErrorKind::Cancelled)));
  EXPECT_FALSE(retry_direct_after_system_proxy(
      failure("Failure when receiving data", ErrorKind::AfterResponse)));
  EXPECT_FALSE(
      retry_direct_after_system_proxy(failure("Multipart file path is missing", ErrorKind::Other)));
  // A body over the limit or memory running out came after the proxy's answer.
  EXPECT_FALSE(retry_direct_after_system_proxy(
      failure("NetworkError: the response body is larger than the limit of 256 MiB",
              ErrorKind::AfterResponse)));
  EXPECT_FALSE(retry_direct_after_system_proxy(
      failure("NetworkError: not enough memory for the response (12 bytes received)",
              ErrorKind::AfterResponse)));
  // The kind decides, never the text.
  EXPECT_FALSE(
      retry_direct_after_system_proxy(failure("NetworkError: looks like one", ErrorKind::Other)));
}

TEST(CancelRegistry, LaterRegistrationWinsAndRemovalForgets) {
  CancelRegistry registry;
  // Both registrations use one id, and the second takes over the entry. The first flag stays
  // readable through its own handle, but cancel no longer reaches it.
  auto first = registry.register_send("id").value();
  auto second = registry.register_send("id").value();
  ASSERT_TRUE(registry.cancel("id").ok());
  EXPECT_FALSE(first->load());
  EXPECT_TRUE(second->load());
  ASSERT_TRUE(registry.remove("id").ok());
  // Registered under another id to show that cancelling a removed or unknown id succeeds and
  // leaves other sends alone.
  auto third = registry.register_send("other").value();
  ASSERT_TRUE(registry.cancel("id").ok());  // unknown now: nothing happens
  ASSERT_TRUE(registry.cancel("never").ok());
  EXPECT_FALSE(third->load());
  ASSERT_TRUE(registry.cancel_all().ok());  // at exit
  EXPECT_TRUE(third->load());
}

TEST(CancelRegistry, BrokenLockFailsEveryCommand) {
  // The registry works on the map it is given, so a lock broken here beforehand is the one it
  // meets.
  auto flags = std::make_shared<CancelRegistry::Flags>();
  break_lock(*flags);
  CancelRegistry registry(flags);
  EXPECT_EQ(registry.register_send("id").error(), "Cancel registry lock poisoned");
  EXPECT_EQ(registry.cancel("id").error(), "Cancel registry lock poisoned");
  EXPECT_EQ(registry.remove("id").error(), "Cancel registry lock poisoned");
}

TEST(SendHttpRequest, BrokenRegistrySendsNothing) {
  auto flags = std::make_shared<CancelRegistry::Flags>();
  break_lock(*flags);
  SendEngine::Parts parts;
  parts.registry = CancelRegistry(flags);
  const SendEngine engine(std::move(parts));
  // The address is never the reason for the failure: the error that comes back is the registry's,
  // so a send that cannot be registered for cancelling ends there. The same engine's cancel
  // reports the same text.
  SendRequestArgs args;
  args.request_id = "r";
  args.url = "http://127.0.0.1:9/";
  args.log_request = true;
  const auto r = engine.send_and_wait(args);
  const auto c = engine.cancel("r");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Cancel registry lock poisoned");
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.error(), "Cancel registry lock poisoned");
}

TEST(CustomProxyClients, OneClientPerKey) {
  // The key is made of URL, user name and password together. The calls a and b share a key, c adds
  // a user and d a password, which makes 3 clients from 4 calls.
  CustomProxyClients clients;
  auto a = clients.custom_proxy_http_client("socks5://cache.test", std::nullopt, std::nullopt);
  auto b = clients.custom_proxy_http_client("socks5://cache.test", std::nullopt, std::nullopt);
  auto c = clients.custom_proxy_http_client("socks5://cache.test", "user", std::nullopt);
  auto d = clients.custom_proxy_http_client("socks5://cache.test", "user", "pw");
  ASSERT_TRUE(a.ok() && b.ok() && c.ok() && d.ok());
  // One client, built once: both handles share its configuration.
  EXPECT_EQ(&a.value().config(), &b.value().config());
  EXPECT_NE(&a.value().config(), &c.value().config());
  EXPECT_EQ(clients.size(), 3u);
  // The stored proxy address is a completed form of the given one: a SOCKS URL without a port gets
  // 1080.
  EXPECT_EQ(a.value().config().proxy, "socks5://cache.test:1080");
  // A user name without a password is stored with an empty password.
  EXPECT_EQ(c.value().config().password, "");
  EXPECT_EQ(d.value().config().password, "pw");
  // Separate credentials replace those of the URL.
  auto e = clients.custom_proxy_http_client("http://u:p@cache.test:3128", "other", "pw");
  ASSERT_TRUE(e.ok());
  // The credentials are cut out of the URL, so "u:p@" must not show up in the stored proxy
  // address.
  EXPECT_EQ(e.value().config().proxy, "http://cache.test:3128");
  EXPECT_EQ(e.value().config().username, "other");
}

TEST(CustomProxyClients, BrokenLock) {
  auto cache = std::make_shared<CustomProxyClients::Cache>();
  break_lock(*cache);
  CustomProxyClients clients(cache);
  const auto r = clients.custom_proxy_http_client("http://p.test", std::nullopt, std::nullopt);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Custom proxy client cache lock poisoned");
}

TEST(SharedClients, DirectNeverUsesAProxy) {
  EXPECT_EQ(direct_http_client().config().mode, ClientConfig::Proxy::None);
  // Equal addresses show that each call returns the same shared client instead of building a new
  // one.
  EXPECT_EQ(&direct_http_client().config(), &direct_http_client().config());
  EXPECT_EQ(system_proxy_config(std::nullopt).mode, ClientConfig::Proxy::PlatformDefault);
  const auto given = system_proxy_config("https_proxy.test:3128");
  EXPECT_EQ(given.mode, ClientConfig::Proxy::Given);
  EXPECT_EQ(given.proxy, "http://https_proxy.test:3128");
}

TEST(Multipart, FilePartsAndTheirMessages) {
  const std::string path = testing::TempDir() + "/quvo_part.bin";
  // The length of 3 keeps the zero byte in the file. The temporary stream closes at the end of the
  // statement, so the content is on disk before the parts are read.
  std::ofstream(path, std::ios::binary) << std::string("a\0b", 3);
  // The kind is matched exactly: "File" is not "file", so that part is text, its path is ignored
  // and its data is "v". A blank file name becomes "file" rather than the name from the path, and
  // a text part without a value gets empty data.
  auto parts = read_multipart_parts({{"file", "f1", std::nullopt, path, "  "},
                                     {"file", "f2", std::nullopt, path, "n.txt"},
                                     {"File", "t", "v", path, "x"},
                                     {"text", "t2", std::nullopt, std::nullopt, std::nullopt}});
  ASSERT_TRUE(parts.ok()) << parts.error();
  const auto& p = parts.value();
  EXPECT_TRUE(p[0].is_file);
  EXPECT_EQ(p[0].file_name, "file");
  EXPECT_EQ(p[0].data, std::string("a\0b", 3));
  EXPECT_EQ(p[1].file_name, "n.txt");
  EXPECT_FALSE(p[2].is_file);
  EXPECT_EQ(p[2].data, "v");
  EXPECT_EQ(p[3].data, "");

  // A path of blanks counts as missing, like no path at all. Failures of the file system name the
  // path and add the system's own words; a directory is reported as such and not read as an empty
  // file.
  const std::pair<std::optional<std::string>, std::string> failures[] = {
      {std::nullopt, "Multipart file path is missing"},
      {" \t ", "Multipart file path is missing"},
      {"/nonexistent/quvo", "Read file failed (/nonexistent/quvo): No such file or directory"},
      {testing::TempDir(), "Read file failed (" + testing::TempDir() + "): Is a directory"},
  };
  for (const auto& [file, message] : failures) {
    const auto r = read_multipart_parts({{"file", "f", std::nullopt, file, std::nullopt}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), message);
  }
}

// The read of a file part stops once the send is cancelled.
TEST(Multipart, FileReadsStopOnceCancelled) {
  const std::string path = testing::TempDir() + "/quvo_part_cancel.bin";
  std::ofstream(path, std::ios::binary) << std::string(3 << 20, 'c');
  // The flag is set before the read begins, so the outcome does not depend on timing.
  std::atomic<bool> cancel{true};
  const auto r = read_multipart_parts({{"file", "f", std::nullopt, path, std::nullopt}}, &cancel);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "RequestCancelled");
  // The same file with the flag cleared is read in full, all 3145728 bytes, which shows that the
  // flag and not the file caused the failure above.
  cancel = false;
  const auto read =
      read_multipart_parts({{"file", "f", std::nullopt, path, std::nullopt}}, &cancel);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value()[0].data.size(), 3u << 20);
}

}  // namespace
}  // namespace quvo::http
