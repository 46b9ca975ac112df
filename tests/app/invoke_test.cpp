// quvo-invoke as its own process, with XDG_DATA_HOME pointing at a fresh directory: answers on
// stdout and exit 0, errors on stderr and a non-zero exit, data files where the set-up hook
// puts them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/json.h"
#include "request_log/request_log.h"
#include "shell/child_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The code stays -1 when the process gave no exit status in time, which keeps a hang apart from
// the program's own codes 0, 1 and 2.
struct Outcome {
  int code = -1;
  std::string out;  // stdout, one line
  std::string err;
};

// Each invoke() starts a new process, so whatever one command leaves for the next has to pass
// through the files under root_.
class InvokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quvo-invoke-test-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    // Only the path is set, nothing is created. The first write has to make the directory itself,
    // and some tests put an obstacle there beforehand.
    data_ = root_ / "data" / "com.quvo.desktop";
  }
  void TearDown() override { fs::remove_all(root_); }

  // A process that has not ended within the time-out is killed and reports -1.
  Outcome invoke(const std::vector<std::string>& args, std::map<std::string, std::string> env = {},
                 std::chrono::milliseconds timeout = 10s) {
    // emplace keeps an entry that is already there, so a test can pass its own XDG_DATA_HOME, even
    // an empty one.
    env.emplace("XDG_DATA_HOME", (root_ / "data").string());
    std::vector<std::string> argv{QUVO_INVOKE_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    quvo::testing::ChildProcess child(argv, env);
    // Standard output is read to its end before the wait for the exit, so a child with a long
    // answer is not left blocked on its output. The time-out counts for each read and again for
    // the wait.
    Outcome r;
    while (auto line = child.read_line(timeout)) r.out += *line;
    r.code = child.wait(timeout).value_or(-1);
    r.err = child.stderr_text();
    return r;
  }
  // For commands that must succeed: exit code 0, nothing on stderr and one valid JSON text on
  // stdout. If the text does not parse, the check fails and null is returned, so the test can go
  // on.
  quvo::core::Json ok(const std::string& command, const std::string& args) {
    Outcome r = invoke({command, args});
    EXPECT_EQ(r.code, 0) << command << " " << args << ": " << r.err;
    EXPECT_EQ(r.err, "");
    auto parsed = quvo::core::parse_json_strict(r.out);
    EXPECT_TRUE(parsed.ok()) << r.out;
    return parsed.ok() ? parsed.value() : quvo::core::Json();
  }

  fs::path root_, data_;
};

TEST_F(InvokeTest, DisplayStoreRoundTrip) {
  const std::string response =
      R"({"status":200,"statusText":"OK","ok":true,"timeMs":3.5,"sizeBytes":2,)"
      R"("headers":{"content-type":"text/plain"},"body":"hi","contentType":"text/plain"})";
  EXPECT_EQ(ok("set_response_display_cmd",
               R"({"key":"tab:1","entry":{"cancelled":false,"response":)" + response + "}}"),
            nullptr);
  EXPECT_TRUE(fs::is_regular_file(data_ / "response_display.json"));
  // The answer keeps the record's key order.
  Outcome got = invoke({"get_response_display_cmd", R"({"key":"tab:1"})"});
  // Compares the raw output, because the parsed value that ok() returns would not show the order
  // of the keys.
  EXPECT_EQ(got.out, R"({"response":)" + response +
                         R"(,"errorMessage":null,"failedRequest":null,"cancelled":false})");
  EXPECT_EQ(ok("set_response_display_cmd", R"({"key":"tab:2","entry":{"cancelled":true}})"),
            nullptr);
  EXPECT_EQ(ok("touch_response_display_cmd", R"({"key":"tab:1"})"), nullptr);
  auto snapshot = ok("load_response_display_store_cmd", "{}");
  // The touch ran in a process of its own, so the new order, with tab:1 moved to the end, must
  // have been saved in the file.
  EXPECT_EQ(snapshot["order"], quvo::core::Json::parse(R"(["tab:2","tab:1"])"));
  EXPECT_EQ(ok("clear_response_display_cmd", R"({"key":"tab:2"})"), nullptr);
  EXPECT_EQ(ok("get_response_display_cmd", R"({"key":"tab:2"})"), nullptr);
  // Without an argument object at all.
  Outcome none = invoke({"load_response_display_store_cmd"});
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(quvo::core::Json::parse(none.out)["order"], quvo::core::Json::parse(R"(["tab:1"])"));
}

TEST_F(InvokeTest, RequestLogLimitsAndClear) {
  fs::create_directories(data_);
  {
    // The inner block closes the stream, so that all lines are in the file before the first
    // process reads it.
    std::ofstream log(data_ / "request_logs.jsonl");
    // Serves only to build entries. It has no path, so the lines are written by the test itself.
    const quvo::request_log::RequestLog entries;
    for (int i = 0; i < 2500; ++i) {
      auto e = entries.build_entry("GET", "http://x/" + std::to_string(i), 200, 1, "OK", 0, false,
                                   std::nullopt, std::nullopt);
      log << quvo::request_log::entry_to_json_line(e);
    }
  }
  struct Case {
    const char* args;
    std::size_t count;
  };
  // Without a limit, or with null, 100 entries come back. Larger limits are cut to 2000, which the
  // 2500 lines are enough to show.
  for (const Case& c : std::vector<Case>{{"{}", 100},
                                         {R"({"limit":null})", 100},
                                         {R"({"limit":0})", 0},
                                         {R"({"limit":3})", 3},
                                         {R"({"limit":5000})", 2000},
                                         {R"({"limit":2000})", 2000}}) {
    auto logs = ok("get_request_logs", c.args);
    ASSERT_EQ(logs.size(), c.count) << c.args;
    // Skipped for a limit of 0, where the index count - 1 would wrap around.
    if (c.count) {
      EXPECT_EQ(logs[0]["url"], "http://x/2499") << c.args;  // newest first
      // The oldest entry returned: with a limit of 3 the answer holds 2499, 2498 and 2497, and
      // 2500 - 3 is 2497.
      EXPECT_EQ(logs[c.count - 1]["url"], "http://x/" + std::to_string(2500 - c.count));
    }
  }
  for (const char* args : {R"({"limit":-1})", R"({"limit":2.5})", R"({"limit":"10"})"}) {
    Outcome r = invoke({"get_request_logs", args});
    EXPECT_NE(r.code, 0) << args;
    EXPECT_EQ(r.out, "") << args;
    // rfind with start 0 matches only at the beginning, so this checks the prefix and leaves the
    // reason open.
    EXPECT_EQ(r.err.rfind("invalid args `limit` for command `get_request_logs`: ", 0), 0u) << r.err;
  }
  EXPECT_EQ(ok("clear_request_logs_cmd", "{}"), nullptr);
  // Clearing removes the file instead of emptying it, and the next read takes a missing file for
  // an empty log.
  EXPECT_FALSE(fs::exists(data_ / "request_logs.jsonl"));
  EXPECT_EQ(ok("get_request_logs", "{}"), quvo::core::Json::array());
  EXPECT_EQ(ok("set_request_log_user_cmd", R"({"userId":"u1","userLabel":null})"), nullptr);
}

TEST_F(InvokeTest, ErrorsGoToStderrWithANonZeroExit) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  // Code 1 means that the command was unknown or failed, code 2 that the call itself could not be
  // used: no command, or arguments that are not JSON. The double space in the first message comes
  // from the space at the end of the name.
  const std::vector<Case> cases = {
      {{"get_request_logs ", "{}"}, 1, "command get_request_logs  not found\n"},
      {{"download_release", R"({"url":"https://x/","destPath":"a"})"},
       1,
       "invalid args `onProgress` for command `download_release`: missing required key "
       "onProgress\n"},
      {{"set_response_display_cmd", R"({"key":"k","entry":{}})"},
       1,
       "invalid args `entry` for command `set_response_display_cmd`: invalid response display "
       "entry: missing field `cancelled`\n"},
      {{"send_http_request", R"({"requestId":"r"})"},
       1,
       "invalid args `method` for command `send_http_request`: missing required key method\n"},
      {{"get_request_logs", "{not json"}, 2, ""},
      {{}, 2, ""},
  };
  for (const Case& c : cases) {
    Outcome r = invoke(c.args);
    EXPECT_EQ(r.code, c.code) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(r.out, "");
    // An empty expectation stands for any text, but some text there must be.
    if (c.err.empty()) {
      EXPECT_NE(r.err, "");  // the usage text
    } else {
      EXPECT_EQ(r.err, c.err);
    }
  }
  EXPECT_FALSE(fs::exists(data_ / "response_display.json"));  // the refused entry stored nothing
}

TEST_F(InvokeTest, AFailedWriteAnswersTheSystemErrorNotSuccess) {
  // Creates only the parent, so that the next line can put a plain file where the directory should
  // be. Opening a path below a plain file fails with ENOTDIR, which is error 20 on Linux.
  fs::create_directories(data_.parent_path());
  std::ofstream(data_) << "a file where the data directory belongs";
  Outcome set = invoke({"set_response_display_cmd", R"({"key":"k","entry":{"cancelled":true}})"});
  EXPECT_EQ(set.code, 1);
  EXPECT_EQ(set.out, "");
  EXPECT_EQ(set.err, "Response display store write failed: Not a directory (os error 20)\n");
  // The read in the same state does not fail: it answers null with exit code 0.
  EXPECT_EQ(ok("get_response_display_cmd", R"({"key":"k"})"), nullptr);
}

TEST_F(InvokeTest, ProcessesWritingOneStoreKeepEachOthersChanges) {
  constexpr int k_each = 15;
  constexpr std::size_t k_writers = 3;
  std::vector<std::thread> writers;
  for (const char* writer : {"a", "b", "c"}) {
    // Each writer adds keys of its own, such as a0 to a14, so no two runs set the same key. A set
    // reads the store, changes it and writes it back. If two processes did that at once without
    // excluding each other, the later write would drop the other's key.
    writers.emplace_back([this, writer] {
      for (int i = 0; i < k_each; ++i) {
        const std::string key = std::string(writer) + std::to_string(i);
        Outcome r = invoke(
            {"set_response_display_cmd", R"({"key":")" + key + R"(","entry":{"cancelled":true}})"});
        EXPECT_EQ(r.code, 0) << key << ": " << r.err;
      }
    });
  }
  for (auto& w : writers) w.join();
  auto snapshot = ok("load_response_display_store_cmd", "{}");
  // 3 writers with 15 keys each give 45. A smaller number means a lost update, even though every
  // process reported success.
  EXPECT_EQ(snapshot["order"].size(), k_writers * k_each);
  EXPECT_EQ(snapshot["entries"].size(), k_writers * k_each);
}

// The answer is made on a worker while the main thread is about to run its loop: however the
// two meet, the process ends as soon as it has answered. Runs side by side widen the window.
TEST_F(InvokeTest, EveryRunEndsOnceItHasAnswered) {
  constexpr int k_threads = 8, k_each = 50;
  std::atomic<int> stuck{0};
  std::vector<std::thread> runners;
  for (int t = 0; t < k_threads; ++t) {
    runners.emplace_back([this, t, &stuck] {
      for (int i = 0; i < k_each; ++i) {
        // Alternates between the two stores, so that neighbouring threads run different commands
        // at the same step.
        const char* command = (t + i) % 2 ? "get_request_logs" : "load_response_display_store_cmd";
        Outcome r = invoke({command, "{}"});
        // A process killed at the time-out reports -1 and is counted here, as is any other
        // non-zero exit.
        if (r.code != 0) ++stuck;
      }
    });
  }
  for (auto& r : runners) r.join();
  // 8 threads with 50 runs each make 400 runs, none of which may fail.
  EXPECT_EQ(stuck.load(), 0) << "of " << k_threads * k_each << " runs";
}

TEST_F(InvokeTest, AFifoInPlaceOfADataFileIsRefusedAtOnce) {
  fs::create_directories(data_);
  ASSERT_EQ(::mkfifo((data_ / "response_display.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((data_ / "request_logs.jsonl").c_str(), 0600), 0);
  // The message holds the full path, which differs from run to run, so it is put together here.
  const std::string refused =
      "Response display store read failed: " + (data_ / "response_display.json").string() +
      " is not a regular file\n";
  // Reads answer as if the store were empty and exit with 0. Commands that change the display
  // store fail with 1, because they must not go on from a file they could not read.
  struct Case {
    const char* command;
    const char* args;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {"get_response_display_cmd", R"({"key":"k"})", 0, "null", ""},
      {"load_response_display_store_cmd", "{}", 0, R"({"order":[],"entries":{}})", ""},
      {"set_response_display_cmd", R"({"key":"k","entry":{"cancelled":true}})", 1, "", refused},
      {"touch_response_display_cmd", R"({"key":"k"})", 1, "", refused},
      {"clear_response_display_cmd", R"({"key":"k"})", 1, "", refused},
      {"get_request_logs", "{}", 0, "[]", ""},
  };
  for (const auto& c : cases) {
    // A blocking open would wait for a writer for ever; this one is killed after 5 s.
    Outcome r = invoke({c.command, c.args}, {}, 5s);
    EXPECT_EQ(r.code, c.code) << c.command;
    EXPECT_EQ(r.out, c.out) << c.command;
    EXPECT_EQ(r.err, c.err) << c.command;
  }
  // The refused writes left the FIFO in place and did not put a regular file over it.
  EXPECT_TRUE(fs::is_fifo(data_ / "response_display.json"));
}

TEST_F(InvokeTest, DeeplyNestedArgumentsAreRefusedWithAClearError) {
  // As deep as one argument can be (the kernel takes at most 128 KiB).
  const std::string deep = std::string(60'000, '[') + std::string(60'000, ']');
  for (const std::string& args :
       {R"({"key":"k","entry":)" + deep + "}",
        R"({"requestId":"r","method":"GET","url":"http://127.0.0.1:9/","headers":)" + deep + "}"}) {
    // Each body is tried with both commands, also the one it does not belong to. The error is the
    // same, since the depth is checked while parsing, before the command looks at its arguments.
    for (const char* command : {"set_response_display_cmd", "send_http_request"}) {
      Outcome r = invoke({command, args});
      EXPECT_EQ(r.code, 2) << command;
      EXPECT_EQ(r.err,
                "quvo-invoke: the arguments are not JSON: JSON nested deeper than 256 levels\n")
          << command;
    }
  }
}

TEST_F(InvokeTest, WithoutADataDirectoryTheFilesGoToThePrivateTemporaryDirectory) {
  const fs::path runtime = root_ / "runtime";
  // The mode is set explicitly below because create_directories leaves it to the umask, while a
  // runtime directory has to be open to its owner alone.
  fs::create_directories(runtime);
  ::chmod(runtime.c_str(), 0700);
  // An empty variable counts as not set. HOME is emptied too, since the data directory could
  // otherwise be found from there.
  Outcome r = invoke({"set_response_display_cmd", R"({"key":"k","entry":{"cancelled":true}})"},
                     {{"XDG_DATA_HOME", ""}, {"HOME", ""}, {"XDG_RUNTIME_DIR", runtime.string()}});
  EXPECT_EQ(r.code, 0) << r.err;
  // The file lies directly in the runtime directory, which other programs share, and carries the
  // prefix `quvo-` in its name.
  EXPECT_TRUE(fs::is_regular_file(runtime / "quvo-response_display.json"));
  EXPECT_FALSE(fs::exists(root_ / "data"));
}

}  // namespace
