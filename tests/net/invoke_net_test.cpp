// The dispatcher and quvo-invoke with the real engine against the loopback origin; run inside
// tests/net/harness.sh.
#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/dispatcher.h"
#include "core/json.h"
#include "request_log/request_log.h"
#include "shell/child_process.h"

namespace quvo::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string k_origin = "http://origin.test:18080";

std::string send_args(const std::string& id, const std::string& url, bool log) {
  core::Json args = {{"requestId", id},
                     {"method", "get"},
                     {"url", url},
                     {"headers", {{"X-Test", "1"}}},
                     {"body", nullptr},
                     {"multipartParts", nullptr},
                     {"useSystemProxy", false},
                     {"customProxyUrl", nullptr},
                     {"logRequest", log}};
  return args.dump();
}

class InvokeNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quvo-invoke-net-XXXXXX";
    root_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

struct Answer {
  bool done = false, ok = false;
  core::OrderedJson value;
  std::string error;
};

// In one process: the log user set through the dispatcher is on the entry of a logged send,
// and a cancel answered on the main thread ends a send that is still waiting.
TEST_F(InvokeNetTest, DispatcherWithTheRealEngine) {
  request_log::reset_log_path_for_test();
  request_log::reset_log_user_for_test();
  ASSERT_TRUE(request_log::set_log_path(root_ / "request_logs.jsonl"));
  GMainContext* ctx = g_main_context_new();
  {
    Dispatcher dispatcher(Dispatcher::Options{4, ctx, {}});
    auto call = [&](const std::string& command, const std::string& args, bool wait = true) {
      auto a = std::make_shared<Answer>();
      EXPECT_TRUE(dispatcher.dispatch(command, core::Json::parse(args),
                                      Reply{[a](const core::OrderedJson& v) {
                                              a->done = a->ok = true;
                                              a->value = v;
                                            },
                                            [a](const std::string& e) {
                                              a->done = true;
                                              a->error = e;
                                            }}));
      while (wait && !a->done) g_main_context_iteration(ctx, TRUE);
      return a;
    };
    call("set_request_log_user_cmd", R"({"userId":"u1","userLabel":"Ann"})");
    auto sent = call("send_http_request", send_args("r1", k_origin + "/dispatch/logged", true));
    ASSERT_TRUE(sent->ok) << sent->error;
    EXPECT_EQ(sent->value["status"], 200);
    EXPECT_EQ(sent->value["body"], "ok");
    auto logs = call("get_request_logs", R"({"limit":1})");
    ASSERT_EQ(logs->value.size(), 1u);
    EXPECT_EQ(logs->value[0]["method"], "GET");
    EXPECT_EQ(logs->value[0]["userId"], "u1");
    EXPECT_EQ(logs->value[0]["userLabel"], "Ann");

    const auto started = std::chrono::steady_clock::now();
    auto slow = call("send_http_request",
                     send_args("r2", k_origin + "/dispatch/slow?hdelay=5000", false), false);
    // Give the task time to register its cancel flag, then cancel from the main thread.
    while (std::chrono::steady_clock::now() - started < 300ms) g_main_context_iteration(ctx, FALSE);
    EXPECT_FALSE(slow->done);
    auto cancelled = call("cancel_http_request", R"({"requestId":"r2"})", false);
    EXPECT_TRUE(cancelled->done && cancelled->ok);  // answered at once
    while (!slow->done) g_main_context_iteration(ctx, TRUE);
    EXPECT_EQ(slow->error, "RequestCancelled");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
  }
  g_main_context_unref(ctx);
}

TEST_F(InvokeNetTest, InvokeSendsAndLogsWhereTheSetUpHookPutsTheLog) {
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", root_.string()}};
  auto run = [&](const std::vector<std::string>& args, std::string* err = nullptr) {
    std::vector<std::string> argv{QUVO_INVOKE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    testing::ChildProcess child(argv, env);
    std::string out;
    while (auto line = child.read_line(30s)) out += *line;
    const int code = child.wait(30s).value_or(-1);
    if (err) *err = child.stderr_text();
    return std::make_pair(code, out);
  };
  std::string err;
  auto [code, out] = run(
      {"send_http_request", send_args("i1", k_origin + "/invoke/sent?ctype=text/x", true)}, &err);
  ASSERT_EQ(code, 0) << err;
  // The answer keeps NativeResponseInfo's key order.
  EXPECT_EQ(out.rfind(R"({"body":"ok","contentType":"text/x","status":200,"statusText":"OK",)", 0),
            0u)
      << out;
  EXPECT_TRUE(fs::is_regular_file(root_ / "com.quvo.desktop" / "request_logs.jsonl"));
  auto [logs_code, logs] = run({"get_request_logs", "{}"});
  ASSERT_EQ(logs_code, 0);
  const auto entries = core::Json::parse(logs);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["url"], k_origin + "/invoke/sent?ctype=text/x");
  EXPECT_EQ(entries[0]["userId"], nullptr);

  // An engine failure is the error text on stderr.
  auto [fail_code, fail_out] =
      run({"send_http_request", send_args("i2", "ftp://origin.test/", false)}, &err);
  EXPECT_NE(fail_code, 0);
  EXPECT_EQ(fail_out, "");
  EXPECT_EQ(err.rfind("NetworkError: ", 0), 0u) << err;

  // A refused argument sends nothing.
  auto bad = core::Json::parse(send_args("i3", k_origin + "/invoke/refused", false));
  bad.erase("logRequest");
  auto [bad_code, bad_out] = run({"send_http_request", bad.dump()}, &err);
  EXPECT_NE(bad_code, 0);
  EXPECT_EQ(err,
            "invalid args `logRequest` for command `send_http_request`: missing required key "
            "logRequest\n");
  auto [rec_code, recorded] =
      run({"send_http_request",
           send_args("i4", "http://127.0.0.1:18080/_record?path=/invoke/refused", false)});
  ASSERT_EQ(rec_code, 0);
  EXPECT_EQ(core::Json::parse(recorded)["body"], "[]");
}

// The engine trusts the local service's authority through the CA-file setting, beside the
// system store, and nothing else: a service whose authority is elsewhere is refused.
TEST_F(InvokeNetTest, InvokeReachesTheLocalServiceThroughTheCaSetting) {
  const char* trusted = std::getenv("QUVO_TEST_SERVICE_URL");
  const char* untrusted = std::getenv("QUVO_TEST_UNTRUSTED_SERVICE_URL");
  if (!trusted || !untrusted) GTEST_SKIP() << "no local service (empty CA-file setting)";
  auto send = [&](const std::string& base, std::string* err) {
    core::Json args = {{"requestId", "svc"},
                       {"method", "POST"},
                       {"url", base + "/login"},
                       {"headers", {{"Content-Type", "application/json"}}},
                       {"body", R"({"mobile":"09120000000","step":1})"},
                       {"multipartParts", nullptr},
                       {"useSystemProxy", false},
                       {"customProxyUrl", nullptr},
                       {"logRequest", false}};
    testing::ChildProcess child({QUVO_INVOKE_BIN, "send_http_request", args.dump()},
                                {{"XDG_DATA_HOME", root_.string()}});
    std::string out;
    while (auto line = child.read_line(30s)) out += *line;
    const int code = child.wait(30s).value_or(-1);
    *err = child.stderr_text();
    return std::make_pair(code, out);
  };
  std::string err;
  auto [code, out] = send(trusted, &err);
  ASSERT_EQ(code, 0) << err;
  const auto answer = core::Json::parse(out);
  EXPECT_EQ(answer["status"], 200);
  EXPECT_EQ(core::Json::parse(answer["body"].get<std::string>())["status"], true) << out;

  auto [refused_code, refused_out] = send(untrusted, &err);
  EXPECT_NE(refused_code, 0);
  EXPECT_EQ(refused_out, "");
  EXPECT_EQ(err.rfind("NetworkError: ", 0), 0u) << err;
  EXPECT_NE(err.find("certificate"), std::string::npos) << err;
}

}  // namespace
}  // namespace quvo::app
