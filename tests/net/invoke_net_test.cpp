// The dispatcher and quvo-invoke with the real engine against the loopback origin; run inside
// tests/net/run-with-peers.sh.
#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/dispatcher.h"
#include "core/json.h"
#include "http/send.h"
#include "request_log/request_log.h"
#include "shell/child_process.h"

namespace quvo::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string k_origin = "http://origin.test:18080";

// Every key is present, the optional ones as null, because a request without one can be refused
// before it is sent, as the logRequest case further down shows. The method is given in lower case
// on purpose: the log test expects it back as GET.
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
  // The result is text, since it serves both as a process argument and as input to Driver::call,
  // which parses it again.
  return args.dump();
}

class InvokeNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/quvo-invoke-net-XXXXXX";
    root_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// What became of one command. It stays at done = false while the command waits; afterwards ok
// tells which of value and error was filled in.
struct Answer {
  bool done = false, ok = false;
  core::OrderedJson value;
  std::string error;
};

// A backend whose log is the file, with the egress lookup at echo_url (nullopt: the build's).
Backend logging_to(const std::filesystem::path& file,
                   std::optional<std::string> echo_url = std::nullopt) {
  // The log gets its path before the engine is built around it. The engine is handed the backend's
  // own log, so a user set by a command and the entries written by a send meet in the same log.
  Backend backend = make_backend();
  EXPECT_TRUE(backend.log->set_path(file));
  http::SendEngine::Parts parts;
  parts.log = backend.log;
  parts.egress_ip_url = std::move(echo_url);
  backend.engine = http::SendEngine(std::move(parts));
  return backend;
}

// The dispatcher with the real engine on a private main context.
class Driver {
 public:
  explicit Driver(Backend backend)
      : ctx_(g_main_context_new()),
        dispatcher_(std::move(backend), Dispatcher::Options{4, ctx_, {}}) {}
  // The dispatcher is stopped before this reference to its context is given up. dispatcher_ itself
  // is destroyed only after this body, and StopEndsEverySendAtOnce has already stopped it by then,
  // so stop has to bear a second call.
  ~Driver() {
    dispatcher_.stop();
    g_main_context_unref(ctx_);
  }
  Dispatcher& dispatcher() { return dispatcher_; }

  std::shared_ptr<Answer> send(const std::string& id, const std::string& url, bool log = false) {
    return call("send_http_request", send_args(id, url, log));
  }
  // Returns at once with an Answer that may still be open. Both callbacks hold it by shared
  // pointer, so a late reply has somewhere to go even if the test has dropped its own copy. The
  // dispatch itself has to report true, which is checked apart from how the command ends.
  std::shared_ptr<Answer> call(const std::string& command, const std::string& args) {
    auto a = std::make_shared<Answer>();
    EXPECT_TRUE(dispatcher_.dispatch(command, core::Json::parse(args),
                                     CommandReply{[a](const core::OrderedJson& v) {
                                                    a->done = a->ok = true;
                                                    a->value = v;
                                                  },
                                                  [a](const std::string& e) {
                                                    a->done = true;
                                                    a->error = e;
                                                  }}));
    return a;
  }
  // The answer is read without running the context, so the reply to a cancel has to come from
  // within dispatch. The id is spliced into the JSON unescaped and must contain no quotes or
  // backslashes.
  void cancel(const std::string& id) {
    EXPECT_TRUE(call("cancel_http_request", R"({"requestId":")" + id + R"("})")->ok);
  }
  // Runs the main context for a while, or until every answer is in.
  void run_for(std::chrono::milliseconds span) {
    // The iterations do not block, so the span ends on time even when no event arrives.
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) g_main_context_iteration(ctx_, FALSE);
  }
  // Blocking iterations let the thread sleep between events. Reaching the limit is no failure
  // here: the answers just stay open, and the caller's own checks on ok or error report it.
  void wait_all(const std::vector<std::shared_ptr<Answer>>& answers) {
    const auto until = std::chrono::steady_clock::now() + 30s;
    const auto all = [&] {
      return std::all_of(answers.begin(), answers.end(), [](const auto& a) { return a->done; });
    };
    while (!all() && std::chrono::steady_clock::now() < until) g_main_context_iteration(ctx_, TRUE);
  }

 private:
  // Has to stay above dispatcher_: members are initialised in the order they are declared, and the
  // dispatcher's options take this context.
  GMainContext* ctx_;
  Dispatcher dispatcher_;
};

// In one process: the log user set through the dispatcher is on the entry of a logged send,
// and a cancel answered on the main thread ends a send that is still waiting.
TEST_F(InvokeNetTest, DispatcherWithTheRealEngine) {
  Driver driver(logging_to(root_ / "request_logs.jsonl"));
  // Waits for each command before returning, so the steps below happen strictly in turn: the user
  // is known before the send is logged, and the send has ended before the log is read.
  const auto call = [&](const std::string& command, const std::string& args) {
    auto a = driver.call(command, args);
    driver.wait_all({a});
    return a;
  };
  call("set_request_log_user_cmd", R"({"userId":"u1","userLabel":"Ann"})");
  auto sent = call("send_http_request", send_args("r1", k_origin + "/dispatch/logged", true));
  ASSERT_TRUE(sent->ok) << sent->error;
  EXPECT_EQ(sent->value["status"], 200);
  EXPECT_EQ(sent->value["body"], "ok");
  // The newest entry is the send just made. Its method went out as "get" and is stored in upper
  // case.
  auto logs = call("get_request_logs", R"({"limit":1})");
  ASSERT_EQ(logs->value.size(), 1u);
  EXPECT_EQ(logs->value[0]["method"], "GET");
  EXPECT_EQ(logs->value[0]["userId"], "u1");
  EXPECT_EQ(logs->value[0]["userLabel"], "Ann");

  // The origin holds this answer back for 5000 ms. Ending within 4 s therefore shows that the
  // cancel cut the send short and that it did not simply finish.
  const auto started = std::chrono::steady_clock::now();
  auto slow = driver.send("r2", k_origin + "/dispatch/slow?hdelay=5000");
  // Gives the send time to get under way, so that the cancel meets a running request.
  driver.run_for(300ms);
  EXPECT_FALSE(slow->done);
  auto cancelled = driver.call("cancel_http_request", R"({"requestId":"r2"})");
  EXPECT_TRUE(cancelled->done && cancelled->ok);  // answered at once
  // The cancel has its own reply; the cancelled send reports separately, through the context, and
  // so has to be waited for.
  driver.wait_all({slow});
  EXPECT_EQ(slow->error, "RequestCancelled");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

// More sends than the pool has workers all wait on the network together, and a cancel takes
// effect whatever the send is doing.
TEST_F(InvokeNetTest, ManySlowSendsAtOnceAndACancelInEveryState) {
  Driver driver(make_backend());
  std::vector<std::shared_ptr<Answer>> slow;
  const auto t0 = std::chrono::steady_clock::now();
  // Eight sends of 3000 ms each. Handled four at a time they would need two rounds, 6000 ms;
  // together they need little more than 3000 ms. The bound of 5000 ms lies between the two.
  for (int i = 0; i < 8; ++i)
    slow.push_back(driver.send("slow" + std::to_string(i),
                               k_origin + "/many/" + std::to_string(i) + "?hdelay=3000"));
  driver.wait_all(slow);
  const auto took = std::chrono::steady_clock::now() - t0;
  for (const auto& a : slow) EXPECT_TRUE(a->ok) << a->error;
  EXPECT_LT(took, 5000ms);  // one slow interval, not two

  // Cancelled as soon as the command has been received: the cancel finds it registered.
  const auto queued = driver.send("c-queued", k_origin + "/cancel/queued?hdelay=3000");
  driver.cancel("c-queued");
  // Each address holds its send at a different stage: looking up a name that gets no answer,
  // waiting for the headers, and waiting for the body after the headers have come.
  const std::vector<std::pair<std::string, std::string>> states = {
      {"c-resolving", "http://hangs.test:18080/x"},
      {"c-headers", k_origin + "/cancel/headers?hdelay=5000"},
      {"c-body", k_origin + "/cancel/body?bdelay=5000"},
  };
  // The send cancelled earlier is collected here too, so the final checks cover it with the
  // others.
  std::vector<std::shared_ptr<Answer>> cancelled{queued};
  for (const auto& [id, url] : states) cancelled.push_back(driver.send(id, url, true));
  // Lets each send reach the stage it is meant to be cancelled in.
  driver.run_for(300ms);
  // Timed from the cancels alone. One second is far below the 5000 ms delays, so none of these can
  // have ended by being answered.
  const auto c0 = std::chrono::steady_clock::now();
  for (const auto& [id, url] : states) driver.cancel(id);
  driver.wait_all(cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - c0, 1s);
  for (const auto& a : cancelled) EXPECT_EQ(a->error, "RequestCancelled");
}

// The exit: every send still running ends at once, an egress lookup included.
TEST_F(InvokeNetTest, StopEndsEverySendAtOnce) {
  {
    // The lookup goes to the local origin and is held for 10 s. The send named "logged" asks for a
    // page without a delay, so it is this lookup that keeps it open when stop is called.
    Driver driver(logging_to(root_ / "request_logs.jsonl", k_origin + "/ip/stop?hdelay=10000"));
    std::vector<std::shared_ptr<Answer>> running;
    for (int i = 0; i < 6; ++i)
      running.push_back(driver.send("stop" + std::to_string(i), k_origin + "/stop?hdelay=10000"));
    running.push_back(driver.send("logged", k_origin + "/stop/logged", true));
    driver.run_for(300ms);
    const auto t0 = std::chrono::steady_clock::now();
    driver.dispatcher().stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
    // The context is not run after stop, and stop must not deliver replies by itself either, so
    // every answer is still open.
    for (const auto& a : running) EXPECT_FALSE(a->done);
  }
}

// Each run is a new process with the data directory at root_. The log therefore has to land in
// com.quvo.desktop below it, and the second run can read the first one's entry only from that
// file.
TEST_F(InvokeNetTest, InvokeSendsAndLogsWhereTheSetUpHookPutsTheLog) {
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", root_.string()}};
  // Collects standard output as the answer and hands out standard error only when asked. Output is
  // read to its end before the wait, because a child blocked on a full pipe would not exit.
  auto run = [&](const std::vector<std::string>& args, std::string* err = nullptr) {
    std::vector<std::string> argv{QUVO_INVOKE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    testing::ChildProcess child(argv, env);
    std::string out;
    while (auto line = child.read_line(30s)) out += *line;
    // A child that does not end in time counts as -1, which cannot be taken for success.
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
  // No user was set in the sending process, and the key is still written, as null.
  EXPECT_EQ(entries[0]["userId"], nullptr);

  // An engine failure is the error text on stderr.
  auto [fail_code, fail_out] =
      run({"send_http_request", send_args("i2", "ftp://origin.test/", false)}, &err);
  EXPECT_NE(fail_code, 0);
  // A failure leaves standard output empty, so a caller cannot take the error text for an answer.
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
  // Asks the origin which requests it has seen for the refused path. The empty list shows that the
  // refusal came before anything was sent.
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
  // Both services are needed: the refusal of one means something only beside the success of the
  // other.
  if (!trusted || !untrusted) GTEST_SKIP() << "no local service (empty CA-file setting)";
  // Posts the same login to either service, so the two runs differ only in the base address.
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
  // The trusted service comes first. Its success shows that the request is sound, which leaves the
  // authority as the reason for the refusal below.
  auto [code, out] = send(trusted, &err);
  ASSERT_EQ(code, 0) << err;
  const auto answer = core::Json::parse(out);
  EXPECT_EQ(answer["status"], 200);
  // The body is a string that itself holds JSON, so it is parsed a second time. The outer status
  // is the HTTP code 200, the inner one the service's own true.
  EXPECT_EQ(core::Json::parse(answer["body"].get<std::string>())["status"], true) << out;

  auto [refused_code, refused_out] = send(untrusted, &err);
  EXPECT_NE(refused_code, 0);
  EXPECT_EQ(refused_out, "");
  EXPECT_EQ(err.rfind("NetworkError: ", 0), 0u) << err;
  // A refused connection could start with NetworkError as well; the word "certificate" ties the
  // failure to the authority.
  EXPECT_NE(err.find("certificate"), std::string::npos) << err;
}

}  // namespace
}  // namespace quvo::app

namespace quvo::app {
namespace {

// The prefix runs in the shell first, and exec then replaces the shell, so a limit set there holds
// for the program and the exit code is the program's own. A prefix that is a command must end in a
// semicolon. The command name is not quoted and has to be a plain word.
std::pair<int, std::string> invoke_in_shell(const std::string& prefix, const std::string& command,
                                            const std::string& args,
                                            const std::map<std::string, std::string>& env) {
  // Makes one shell word of any text. Within single quotes only the quote itself is special: it
  // closes the word, adds an escaped quote and opens it again, so a'b becomes 'a'\''b'.
  auto quote = [](const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  };
  testing::ChildProcess child(
      {"/bin/sh", "-c",
       prefix + " exec " + quote(QUVO_INVOKE_BIN) + " " + command + " " + quote(args)},
      env);
  // The answer is not needed, but it is still read to its end so that the child cannot block on a
  // full pipe.
  while (child.read_line(60s)) {
  }
  const int code = child.wait(60s).value_or(-1);
  return {code, child.stderr_text()};
}

TEST_F(InvokeNetTest, InternationalNamesWhateverTheLocale) {
  const std::map<std::string, std::string> env{
      {"XDG_DATA_HOME", root_.string()}, {"LANG", "C"}, {"LC_ALL", "C"}};
  const auto [code, err] = invoke_in_shell(
      "", "send_http_request", send_args("idn", "http://b\u00fccher.test:18080/idn", false), env);
  EXPECT_EQ(code, 0) << err;
}

// Under a memory limit a body that cannot be held fails the send; the process lives on to say so.
TEST_F(InvokeNetTest, NoAllocationFailureEndsTheProcess) {
  const std::map<std::string, std::string> env{{"XDG_DATA_HOME", root_.string()}};
  // The limit is in KiB: 600000 × 1024 = 614400000 bytes of address space. Either the 256 MiB
  // bound on a body or the lack of memory may stop a send first, so both messages are accepted.
  for (const char* query : {"endless=1", "stream=250000000"}) {
    const auto [code, err] =
        invoke_in_shell("ulimit -v 600000;", "send_http_request",
                        send_args("mem", k_origin + "/mem?" + query, false), env);
    // An exit code of exactly 1 is an ordinary error exit; a process ended by a signal would not
    // give it.
    EXPECT_EQ(code, 1) << query << ": " << err;
    EXPECT_TRUE(err.starts_with("NetworkError: ")) << query << ": " << err;
    EXPECT_TRUE(err.find("256 MiB") != std::string::npos ||
                err.find("not enough memory") != std::string::npos)
        << query << ": " << err;
  }
}

// download_release through the real dispatcher: the destination in the user's Downloads
// folder, its three progress messages on the channel (stderr, keys in the record's order)
// before the answer (stdout).
TEST_F(InvokeNetTest, DownloadReleaseSavesIntoDownloadsWithProgressBeforeTheAnswer) {
  fs::create_directories(root_ / "config");
  fs::create_directories(root_ / "dl");
  // The Downloads folder is looked up in this file. The temporary stream is closed at the end of
  // the statement, so the file is complete before the child starts.
  std::ofstream(root_ / "config" / "user-dirs.dirs")
      << "XDG_DOWNLOAD_DIR=\"" << (root_ / "dl").string() << "\"\n";
  // HOME is moved as well, so the test does not depend on the folders of whoever runs it.
  const std::map<std::string, std::string> env{{"HOME", root_.string()},
                                               {"XDG_CONFIG_HOME", (root_ / "config").string()},
                                               {"XDG_DATA_HOME", root_.string()}};
  auto run = [&](const std::string& dest, std::string* err) {
    // The 7 names the channel and comes back in front of each progress line. The size in the
    // address sets the 1000 bytes expected below.
    const core::Json args = {{"url", "https://origin.test:18443/invoke/setup?size=1000"},
                             {"destPath", dest},
                             {"onProgress", {{"__quvoChannel", 7}}}};
    testing::ChildProcess child({QUVO_INVOKE_BIN, "download_release", args.dump()}, env);
    std::string out;
    while (auto line = child.read_line(30s)) out += *line;
    const int code = child.wait(30s).value_or(-1);
    *err = child.stderr_text();
    return std::make_pair(code, out);
  };
  std::string err;
  auto [code, out] = run((root_ / "dl" / "quvo-setup.deb").string(), &err);
  ASSERT_EQ(code, 0) << err;
  EXPECT_EQ(out, "1000");
  // The whole of standard error is compared, so a missing, extra or reordered message fails. With
  // the total still 0, percent is 0; with every byte loaded it is 95, and 100 comes only with the
  // last message.
  EXPECT_EQ(err,
            "channel 7: {\"loaded\":0,\"total\":0,\"percent\":0}\n"
            "channel 7: {\"loaded\":1000,\"total\":1000,\"percent\":95}\n"
            "channel 7: {\"loaded\":1000,\"total\":1000,\"percent\":100}\n");
  EXPECT_EQ(fs::file_size(root_ / "dl" / "quvo-setup.deb"), 1000u);

  // Anywhere but a plain name in that folder is refused.
  auto [refused, refused_out] = run((root_ / "quvo-setup.deb").string(), &err);
  EXPECT_EQ(refused, 1);
  EXPECT_NE(err.find("Save error: the installer is saved only under a plain file name in the "
                     "Downloads folder"),
            std::string::npos)
      << err;
  EXPECT_FALSE(fs::exists(root_ / "quvo-setup.deb"));
}

}  // namespace
}  // namespace quvo::app
