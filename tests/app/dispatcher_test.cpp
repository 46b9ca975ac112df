// The dispatcher: exact names, every call answered once, quick commands on the calling
// thread against the real stores, the send command as a task on the pool.
#include "app/dispatcher.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include "broken_lock.h"
#include "request_log/request_log.h"
#include "response_display/response_display.h"

namespace quvo::app {
namespace {

// Records what the dispatcher did with one reply. Counting the answers, not just flagging one,
// lets a test tell no answer (0), one (1) and a wrongful repeat (2 or more) apart.
struct Answers {
  int resolved = 0, rejected = 0;
  core::OrderedJson value;
  std::string error;
  std::thread::id thread;
  int total() const { return resolved + rejected; }
};

// The callbacks hold a reference to the given Answers, so it must stay alive and in place until
// the last answer has arrived. They take no lock: the tests read the fields on the thread that
// runs the callbacks.
CommandReply reply_to(Answers& a) {
  return CommandReply{[&a](const core::OrderedJson& v) {
                        ++a.resolved;
                        a.value = v;
                        a.thread = std::this_thread::get_id();
                      },
                      [&a](const std::string& e) {
                        ++a.rejected;
                        a.error = e;
                        a.thread = std::this_thread::get_id();
                      }};
}

// For literals the test knows to be valid JSON: the parse result is unwrapped without a check.
core::Json json(const char* text) { return core::parse_json_strict(text).value(); }

// A stand-in engine that answers from a worker of the executor it is handed, as the real one
// does once its transfer has ended.
using BlockingSend =
    std::function<core::Result<http::NativeResponseInfo>(const http::SendRequestArgs&)>;
// Turns a plain blocking function into the asynchronous form that Dispatcher::Options takes. The
// function runs inside the executor's task, and done is called straight after it in the same task,
// so a throw from the function leaves that task before done is reached.
SendOperation on_worker(BlockingSend send) {
  return [send](http::SendRequestArgs args, core::Executor executor, http::SendDone done) {
    executor([send, args = std::move(args), done] { done(send(args)); });
  };
}

// Gives each test its own directory, main context and stores. The dispatcher is built on first
// use, so a test can still swap the engine or the stores before its first command.
class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/quvo-dispatch-test-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    ASSERT_TRUE(backend_.log->set_path(root_ / "request_logs.jsonl"));
    ASSERT_TRUE(backend_.display->set_path(root_ / "response_display.json"));
  }
  void TearDown() override {
    // The dispatcher was handed ctx_, so it has to go before the context is released. The files go
    // last, once nothing is left that writes them.
    dispatcher_.reset();
    g_main_context_unref(ctx_);
    std::filesystem::remove_all(root_);
  }

  // The engine is replaced: these tests never reach the network.
  Dispatcher& dispatcher(BlockingSend send = {}) {
    // An empty std::function tests false, so a test that passes no engine gets this one, whose
    // sends end in an error.
    if (!send) {
      send = [](const http::SendRequestArgs&) -> core::Result<http::NativeResponseInfo> {
        return core::Error{"no network in unit tests"};
      };
    }
    // Only the first call builds the dispatcher, and an engine passed later is ignored. A test
    // with its own engine must therefore hand it over before it dispatches anything, call()
    // included.
    if (!dispatcher_)
      dispatcher_ =
          std::make_unique<Dispatcher>(backend_, Dispatcher::Options{4, ctx_, on_worker(send)});
    return *dispatcher_;
  }

  // Dispatches on this (the main) thread and, for a task, iterates the main context until
  // the answer is there.
  Answers call(const std::string& command, const core::Json& args) {
    // Meant for names the dispatcher handles. The loop below has no time limit, so a command that
    // never answers hangs the test. An answer given during dispatch skips the loop, since the
    // total is already 1.
    Answers a;
    EXPECT_TRUE(dispatcher().dispatch(command, args, reply_to(a))) << command;
    while (a.total() == 0) g_main_context_iteration(ctx_, TRUE);
    return a;
  }
  Answers call(const std::string& command, const char* args) { return call(command, json(args)); }

  // Stores without paths, the display store over display_lock_.
  Backend fresh_backend() {
    Backend backend = make_backend();
    // Replaces the store that make_backend supplies by one that shares its lock with the fixture,
    // so that a test can break the lock from outside.
    backend.display =
        std::make_shared<response_display::ResponseDisplayStore>(nullptr, display_lock_);
    return backend;
  }

  std::filesystem::path root_;
  // A context of the test's own, not the default one: queued answers are delivered only while a
  // test iterates it. The reference taken here is released in TearDown.
  GMainContext* ctx_ = g_main_context_new();
  // Must stay declared above backend_: members are initialised in order of declaration, and
  // fresh_backend() reads this pointer.
  std::shared_ptr<response_display::ResponseDisplayStore::Lock> display_lock_ =
      std::make_shared<response_display::ResponseDisplayStore::Lock>();
  Backend backend_ = fresh_backend();
  // Stays null until dispatcher() or a test fills it, so replacing backend_ at the start of a test
  // still takes effect.
  std::unique_ptr<Dispatcher> dispatcher_;
};

// The names that must be handled. A new command belongs here too, or the answered-once test below
// does not cover it.
const char* const k_names[] = {"send_http_request",
                               "cancel_http_request",
                               "get_request_logs",
                               "clear_request_logs_cmd",
                               "set_request_log_user_cmd",
                               "get_response_display_cmd",
                               "set_response_display_cmd",
                               "touch_response_display_cmd",
                               "clear_response_display_cmd",
                               "load_response_display_store_cmd",
                               "download_release"};

// Near misses: spaces or a newline at either end, other letter case, a name cut short or extended,
// and the empty name. For each, dispatch returns false and neither callback runs, which leaves the
// caller free to answer by itself.
TEST_F(DispatcherTest, OnlyExactNamesAreHandledAndUnknownOnesLeaveTheReplyAlone) {
  for (const char* name :
       {"get_request_logs ", " get_request_logs", "Get_request_logs", "GET_REQUEST_LOGS",
        "get_request_log", "get_request_logs_cmd", "", "download_release ",
        "plugin:fs|write_text_file", "send_http_request\n", "load_response_display_store"}) {
    Answers a;
    EXPECT_FALSE(dispatcher().dispatch(name, json("{}"), reply_to(a))) << name;
    EXPECT_EQ(a.total(), 0) << name;
  }
}

// None of the three bodies holds all the arguments a send needs, so the engine is not reached.
// Each name still has to answer, be it with a value or a refusal.
TEST_F(DispatcherTest, EveryNameIsHandledAndAnsweredExactlyOnce) {
  for (const char* args : {"{}", "null", R"({"key":1,"limit":"x","requestId":[]})"}) {
    for (const char* name : k_names) {
      Answers a = call(name, args);
      // Let any stray second answer arrive before counting.
      while (g_main_context_iteration(ctx_, FALSE)) {
      }
      EXPECT_EQ(a.total(), 1) << name << " " << args;
      // Holds for work done on a pool thread as well: the answer is brought back to the thread
      // that iterates the context.
      EXPECT_EQ(a.thread, std::this_thread::get_id()) << name;
    }
  }
}

TEST_F(DispatcherTest, ArgumentErrorsNameTheFirstRefusedKey) {
  struct Case {
    const char* command;
    const char* args;
    const char* error;
  };
  // Several cases hold more than one fault, to pin the order in which arguments are read. In the
  // first, `key` is missing and `entry` is invalid too, yet `key` is named. With userId 7 and
  // userLabel 8, only `userId` is. In the first send, `method` is missing while `url` and
  // `headers` have the wrong type, and `method` is named.
  const Case cases[] = {
      {"set_response_display_cmd", R"({"entry":{}})",
       "invalid args `key` for command `set_response_display_cmd`: missing required key key"},
      {"set_response_display_cmd", R"({"key":"tab:1","entry":{"errorMessage":"x"}})",
       "invalid args `entry` for command `set_response_display_cmd`: invalid response display "
       "entry: missing field `cancelled`"},
      {"set_request_log_user_cmd", R"({"userId":7,"userLabel":8})",
       "invalid args `userId` for command `set_request_log_user_cmd`: invalid type: number, "
       "expected a string or null"},
      {"get_request_logs", R"({"limit":"10"})",
       "invalid args `limit` for command `get_request_logs`: invalid type: string, expected an "
       "integer of 0 or more"},
      {"cancel_http_request", "{}",
       "invalid args `requestId` for command `cancel_http_request`: missing required key "
       "requestId"},
      {"send_http_request", R"({"requestId":"r","url":5,"headers":[]})",
       "invalid args `method` for command `send_http_request`: missing required key method"},
      {"send_http_request",
       R"({"requestId":"r","method":"GET","url":"http://127.0.0.1:9/","headers":{},
           "useSystemProxy":false})",
       "invalid args `logRequest` for command `send_http_request`: missing required key "
       "logRequest"},
  };
  for (const Case& c : cases) {
    Answers a = call(c.command, c.args);
    EXPECT_EQ(a.rejected, 1) << c.command << " " << c.args;
    // The whole text is compared, so a change of wording in the parser or the dispatcher shows up
    // here.
    EXPECT_EQ(a.error, c.error);
  }
  // The refused entry stored nothing.
  EXPECT_EQ(call("load_response_display_store_cmd", "{}").value,
            core::OrderedJson::parse(R"({"order":[],"entries":{}})"));
}

TEST_F(DispatcherTest, StoreCommandsReachTheStores) {
  const char* entry = R"({"key":"tab:1","entry":{"cancelled":false,"errorMessage":"boom",
                          "failedRequest":{"method":"GET","url":"http://x/"}}})";
  // Commands without a result resolve with JSON null. This comparison alone would not catch a
  // rejection, as the value of an untouched Answers is null too; the reads that follow show that
  // the entry was stored.
  EXPECT_EQ(call("set_response_display_cmd", entry).value, nullptr);
  // Compared as text to pin the key order as well. `response` was not given, and comes back as an
  // explicit null.
  EXPECT_EQ(call("get_response_display_cmd", R"({"key":"tab:1"})").value.dump(),
            R"({"response":null,"errorMessage":"boom","failedRequest":{"method":"GET",)"
            R"("url":"http://x/"},"cancelled":false})");
  EXPECT_EQ(call("set_response_display_cmd", R"({"key":"tab:2","entry":{"cancelled":true}})").value,
            nullptr);
  // Touching moves a key to the end of the order: after the two sets it is tab:1, tab:2, and after
  // this call tab:2, tab:1.
  EXPECT_EQ(call("touch_response_display_cmd", R"({"key":"tab:1"})").value, nullptr);
  EXPECT_EQ(call("load_response_display_store_cmd", "{}").value["order"],
            core::OrderedJson::parse(R"(["tab:2","tab:1"])"));
  EXPECT_EQ(call("clear_response_display_cmd", R"({"key":"tab:2"})").value, nullptr);
  // A key that is not stored answers null, not an error.
  EXPECT_EQ(call("get_response_display_cmd", R"({"key":"tab:2"})").value, nullptr);

  // A broken store lock: set, touch and clear fail, the reads answer empty.
  break_lock(*display_lock_);
  // One body serves the three commands: touch and clear take `key` and pay no heed to the extra
  // `entry`.
  for (const char* cmd :
       {"set_response_display_cmd", "touch_response_display_cmd", "clear_response_display_cmd"})
    EXPECT_EQ(call(cmd, R"({"key":"tab:1","entry":{"cancelled":true}})").error,
              "Response display store lock poisoned");
  EXPECT_EQ(call("get_response_display_cmd", R"({"key":"tab:1"})").value, nullptr);
  EXPECT_EQ(call("load_response_display_store_cmd", "{}").value,
            core::OrderedJson::parse(R"({"order":[],"entries":{}})"));
}

// `entry` is read as the store reads its records: an object, or an array of the values in key
// order (response, errorMessage, failedRequest, cancelled), nested records included.
TEST_F(DispatcherTest, ADisplayEntryMayComeAsAnArrayOfItsValues) {
  struct Case {
    const char* entry;
    const char* stored;  // what get answers afterwards; nullptr: refused, nothing stored
  };
  // The accepted cases mix the two forms: an array inside an array, and an array inside an object.
  // The time given as 1 comes back as 1.0, because it is kept as a floating-point number, while
  // the size 2 stays an integer. The refused ones have too few values (0 or 3), too many (5), a
  // value of the wrong type, a negative size, or are neither object nor array.
  const Case cases[] = {
      {R"([null,"boom",{"method":"GET","url":"http://x/"},false])",
       R"({"response":null,"errorMessage":"boom","failedRequest":{"method":"GET",)"
       R"("url":"http://x/"},"cancelled":false})"},
      {R"([null,null,["POST","http://y/"],true])",
       R"({"response":null,"errorMessage":null,"failedRequest":{"method":"POST",)"
       R"("url":"http://y/"},"cancelled":true})"},
      {R"([[204,"No Content",true,3.5,0,{"A":"1"},"",""],null,null,false])",
       R"({"response":{"status":204,"statusText":"No Content","ok":true,"timeMs":3.5,)"
       R"("sizeBytes":0,"headers":{"A":"1"},"body":"","contentType":""},)"
       R"("errorMessage":null,"failedRequest":null,"cancelled":false})"},
      {R"({"cancelled":false,"errorMessage":null,"response":[200,"OK",true,1,2,{},"hi","text/plain"]})",
       R"({"response":{"status":200,"statusText":"OK","ok":true,"timeMs":1.0,"sizeBytes":2,)"
       R"("headers":{},"body":"hi","contentType":"text/plain"},"errorMessage":null,)"
       R"("failedRequest":null,"cancelled":false})"},
      {"[]", nullptr},
      {R"([null,null,null])", nullptr},
      {R"([null,null,null,false,1])", nullptr},
      {R"([null,null,null,"no"])", nullptr},
      {R"([null,5,null,false])", nullptr},
      {R"([[204,"",true,3,-1,{},"",""],null,null,false])", nullptr},
      {R"("cancelled")", nullptr},
  };
  for (const Case& c : cases) {
    const std::string args = std::string(R"({"key":"tab:1","entry":)") + c.entry + "}";
    // The answer is kept and judged only after the read, so that each case checks both what the
    // caller was told and what the store holds.
    const Answers set = call("set_response_display_cmd", args.c_str());
    const Answers got = call("get_response_display_cmd", R"({"key":"tab:1"})");
    if (c.stored) {
      EXPECT_EQ(set.resolved, 1) << c.entry << ": " << set.error;
      EXPECT_EQ(got.value.dump(), c.stored) << c.entry;
    } else {
      EXPECT_EQ(set.rejected, 1) << c.entry;
      // Only the prefix is checked, as the reason after it differs from case to case.
      EXPECT_TRUE(
          set.error.starts_with("invalid args `entry` for command `set_response_display_cmd`: "))
          << c.entry << ": " << set.error;
      EXPECT_EQ(got.value, nullptr) << c.entry;
    }
    // Empties the key for the next case. Otherwise a refused entry would be followed by a read of
    // the previous case's record instead of null.
    EXPECT_EQ(call("clear_response_display_cmd", R"({"key":"tab:1"})").value, nullptr);
  }
}

TEST_F(DispatcherTest, WithoutStorePathsTheStoreCommandsBehaveAsBeforeSetUp) {
  // Has to come before the first call(), which builds the dispatcher from backend_. The stores
  // that SetUp gave paths to are dropped here.
  backend_ = fresh_backend();
  EXPECT_EQ(call("get_request_logs", "{}").value, core::OrderedJson::array());
  EXPECT_EQ(call("clear_request_logs_cmd", "{}").value, nullptr);
  EXPECT_EQ(call("get_response_display_cmd", R"({"key":"k"})").value, nullptr);
  // Touch has to change the store, so it reports the missing path, whereas the reads above answer
  // as if the store were empty.
  EXPECT_EQ(call("touch_response_display_cmd", R"({"key":"k"})").error,
            "Response display store path not initialized");
}

TEST_F(DispatcherTest, LogCommandsAndCancel) {
  // Any argument body is accepted by the commands that read none.
  for (const char* args : {"null", "{}", "[]", R"("raw")", R"({"x":1})"}) {
    EXPECT_EQ(call("clear_request_logs_cmd", args).value, nullptr) << args;
    EXPECT_EQ(call("load_response_display_store_cmd", args).rejected, 0) << args;
  }
  // Cancelling an id that no send carries is not an error, and doing it twice makes no difference.
  EXPECT_EQ(call("cancel_http_request", R"({"requestId":"never-sent"})").value, nullptr);
  EXPECT_EQ(call("cancel_http_request", R"({"requestId":"never-sent"})").value, nullptr);

  EXPECT_EQ(call("set_request_log_user_cmd", R"({"userId":"u1","userLabel":"Ann"})").value,
            nullptr);
  // The entry is built on the log directly: its user id shows that the command reached this very
  // store.
  auto entry = backend_.log->build_entry("get", "http://x/", 200, 1.5, "OK", 2, false, std::nullopt,
                                         std::nullopt);
  EXPECT_EQ(entry.user_id, "u1");
  EXPECT_EQ(call("set_request_log_user_cmd", "{}").value, nullptr);  // clears both
  entry = backend_.log->build_entry("get", "http://x/", 200, 1.5, "OK", 2, false, std::nullopt,
                                    std::nullopt);
  EXPECT_EQ(entry.user_id, std::nullopt);
  EXPECT_EQ(entry.user_label, std::nullopt);
  // This entry has no user, because the user was cleared before it was built. The filter checks
  // below depend on that.
  backend_.log->append(entry);
  const auto logs = call("get_request_logs", R"({"limit":null})").value;
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], request_log::to_json(entry));

  // A member's view holds only their own entries; a user that is not text is refused.
  EXPECT_EQ(call("get_request_logs", R"({"userId":"u1"})").value, core::OrderedJson::array());
  // A null userId means no filter, so the entry without a user is returned. With "u1" above it was
  // left out.
  EXPECT_EQ(call("get_request_logs", R"({"userId":null})").value.size(), 1u);
  EXPECT_EQ(call("get_request_logs", R"({"userId":1})").rejected, 1);
}

TEST_F(DispatcherTest, TheSendTaskReadsItsArgumentsOnAWorkerAndAnswersOnTheMainThread) {
  // The engine writes these on a worker. The plain ones need no lock, because the test reads them
  // only after the answer has been delivered to this thread, which happens after the writes.
  std::atomic<int> sends{0};
  std::thread::id send_thread;
  http::SendRequestArgs seen;
  dispatcher([&](const http::SendRequestArgs& a) -> core::Result<http::NativeResponseInfo> {
    ++sends;
    send_thread = std::this_thread::get_id();
    seen = a;
    http::NativeResponseInfo info;
    info.body = "hi";
    info.status = 201;
    info.status_text = "Created";
    info.headers = {{"content-type", "text/plain"}};
    return info;
  });
  // Covers the optional arguments in each form: given, null (customProxyUrl), absent
  // (customProxyPassword) and unknown (unknownKey, which is ignored).
  Answers a = call("send_http_request", R"({
    "requestId": "r1", "method": "post", "url": "http://example.test/", "headers": {"X": "1"},
    "body": "b", "multipartParts": [{"kind": "text", "fieldName": "f", "value": "v"}],
    "useSystemProxy": true, "customProxyUrl": null, "customProxyUsername": "u",
    "logRequest": false, "unknownKey": 1})");
  ASSERT_EQ(a.resolved, 1) << a.error;
  EXPECT_EQ(a.thread, std::this_thread::get_id());
  EXPECT_NE(send_thread, std::this_thread::get_id());
  // The answer repeats what the engine reported and derives nothing: contentType stays empty
  // despite the content-type header, and sizeBytes stays 0 although the body has two bytes.
  EXPECT_EQ(a.value.dump(),
            R"({"body":"hi","contentType":"","status":201,"statusText":"Created","timeMs":0.0,)"
            R"("sizeBytes":0,"headers":{"content-type":"text/plain"}})");
  EXPECT_EQ(seen.request_id, "r1");
  // The method is passed on as written, without a change to upper case.
  EXPECT_EQ(seen.method, "post");
  EXPECT_EQ(seen.headers, (http::HeaderList{{"X", "1"}}));
  EXPECT_EQ(seen.body, "b");
  ASSERT_TRUE(seen.multipart_parts && seen.multipart_parts->size() == 1);
  EXPECT_EQ((*seen.multipart_parts)[0].value, "v");
  EXPECT_TRUE(seen.use_system_proxy);
  // A null and an absent optional argument both reach the engine as nullopt, as the password below
  // shows.
  EXPECT_EQ(seen.custom_proxy_url, std::nullopt);
  EXPECT_EQ(seen.custom_proxy_username, "u");
  EXPECT_EQ(seen.custom_proxy_password, std::nullopt);
  EXPECT_FALSE(seen.log_request);

  // A refused argument ends the task before the engine is asked.
  Answers refused = call("send_http_request", R"({"requestId":"r2"})");
  EXPECT_EQ(refused.rejected, 1);
  // Still 1 from the first request: the second one stopped at its missing `method`.
  EXPECT_EQ(sends.load(), 1);
}

// A caller that can take a ready answer text gets it built on the worker: a large body is never
// written out on the main thread.
TEST_F(DispatcherTest, TheAnswerTextIsBuiltOffTheMainThread) {
  dispatcher([](const http::SendRequestArgs&) -> core::Result<http::NativeResponseInfo> {
    http::NativeResponseInfo info;
    info.body = std::string(1 << 20, 'b');
    info.size_bytes = 1 << 20;
    return info;
  });
  // The text is also handed over on the worker: the caller may still pack it there.
  std::thread::id prepared_on;
  // Carries the text from the worker to this thread. Waiting on the future also makes prepared_on
  // readable here, since it is written before set_value is called.
  std::promise<std::pair<std::thread::id, std::string>> answered;
  // With the third and fourth callbacks set, the answer has to go through them: the third turns
  // the value into text, the fourth takes the text. The first must then stay unused.
  CommandReply reply{[](const core::OrderedJson&) { FAIL() << "the value form is not used"; },
                     [](const std::string& e) { FAIL() << e; },
                     [&](const core::OrderedJson& value) {
                       prepared_on = std::this_thread::get_id();
                       return core::dump_compact(value);
                     },
                     [&](std::string t) {
                       answered.set_value({std::this_thread::get_id(), std::move(t)});
                     }};
  ASSERT_TRUE(dispatcher().dispatch("send_http_request", json(R"({"requestId":"r","method":"GET",
      "url":"http://x/","headers":{},"useSystemProxy":false,"logRequest":false})"),
                                    reply));
  auto future = answered.get_future();
  // The main context is not iterated here on purpose. An answer that needed the main loop would
  // never come, and the wait would run out after 20 seconds.
  ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const auto [answered_on, text] = future.get();
  EXPECT_NE(prepared_on, std::this_thread::get_id());
  // Both steps run on the same worker, so the text makes no detour over another thread between
  // them.
  EXPECT_EQ(answered_on, prepared_on);
  // On failure only the first 40 characters are printed, not the whole megabyte.
  EXPECT_TRUE(text.starts_with(R"({"body":"bbbb)")) << text.substr(0, 40);
}

// The network thread ends a send whenever its transfer ends, which may be after the dispatcher
// (and the queue of its own) is gone: that answer is dropped, and nothing touches the queue.
TEST_F(DispatcherTest, ASendThatEndsAfterTheDispatcherIsGoneIsDropped) {
  const char* args = R"({"requestId":"r","method":"GET","url":"http://x/","headers":{},
                         "useSystemProxy":false,"logRequest":false})";
  using Ending = std::function<void(const http::SendDone&)>;
  // Success and failure are both tried, as each is an answer that could still reach for the queue.
  const std::vector<std::pair<const char*, Ending>> endings = {
      {"failed", [](const http::SendDone& done) { done(core::Error{"NetworkError: at exit"}); }},
      {"answered", [](const http::SendDone& done) { done(http::NativeResponseInfo{}); }},
  };
  for (const auto& [name, end] : endings) {
    http::SendDone held;
    // Built here and not through dispatcher(), which would wrap the engine in on_worker and answer
    // at once. This engine only keeps the done callback, so the test decides when the transfer
    // ends.
    dispatcher_ = std::make_unique<Dispatcher>(
        backend_, Dispatcher::Options{
                      4, ctx_, [&held](http::SendRequestArgs, core::Executor, http::SendDone done) {
                        held = std::move(done);
                      }});
    Answers a;
    ASSERT_TRUE(dispatcher_->dispatch("send_http_request", json(args), reply_to(a)));
    // Checked without waiting: the test counts on the engine having been asked by the time
    // dispatch returns.
    ASSERT_TRUE(held) << name;
    // The order is the point: the dispatcher goes first, then the kept callback is called. The
    // context outlives both, so it can be iterated afterwards to show that no answer was queued.
    dispatcher_.reset();
    end(held);
    while (g_main_context_iteration(ctx_, FALSE)) {
    }
    EXPECT_EQ(a.total(), 0) << name;
  }
}

TEST_F(DispatcherTest, EngineErrorsAndThrowsBecomeOneRejection) {
  std::atomic<int> n{0};
  dispatcher([&](const http::SendRequestArgs&) -> core::Result<http::NativeResponseInfo> {
    // The counter picks the outcome: the first send finds 0 and returns an error, the next finds 1
    // and throws.
    if (n++ == 0) return core::Error{"RequestCancelled"};
    throw std::runtime_error("boom");
  });
  const char* args = R"({"requestId":"r","method":"GET","url":"http://x/","headers":{},
                         "useSystemProxy":false,"logRequest":false})";
  Answers cancelled = call("send_http_request", args);
  EXPECT_EQ(cancelled.rejected, 1);
  // An error the engine returns is passed on unchanged. A thrown exception gets the command's name
  // in front, as the last check shows.
  EXPECT_EQ(cancelled.error, "RequestCancelled");
  Answers thrown = call("send_http_request", args);
  // Runs whatever is still queued, so that a second answer to the failed send would be counted.
  while (g_main_context_iteration(ctx_, FALSE)) {
  }
  EXPECT_EQ(thrown.total(), 1);
  EXPECT_EQ(thrown.error, "send_http_request failed: boom");
}

TEST_F(DispatcherTest, QuickCommandsAnswerWhileSendsRun) {
  // Holds every send on its worker until the test lets go. Atomic, because the workers read it
  // while this thread sets it.
  std::atomic<bool> release{false};
  dispatcher([&](const http::SendRequestArgs&) -> core::Result<http::NativeResponseInfo> {
    while (!release) std::this_thread::yield();
    return http::NativeResponseInfo{};
  });
  const char* args = R"({"requestId":"r","method":"GET","url":"http://x/","headers":{},
                         "useSystemProxy":false,"logRequest":false})";
  // Sized once and not grown afterwards, since each reply keeps a reference to its element. With
  // more sends than threads, some wait in the queue while the others hold the workers.
  std::vector<Answers> sends(6);  // more than the pool's threads
  for (auto& s : sends)
    ASSERT_TRUE(dispatcher().dispatch("send_http_request", json(args), reply_to(s)));
  Answers quick;
  ASSERT_TRUE(
      dispatcher().dispatch("cancel_http_request", json(R"({"requestId":"r"})"), reply_to(quick)));
  EXPECT_EQ(quick.resolved, 1);  // answered at once, on this thread
  // No send can have finished, as the flag is still false. This proves that the quick answer did
  // not wait for one.
  for (const auto& s : sends) EXPECT_EQ(s.total(), 0);
  release = true;
  // Asks for exactly one answer each, so the loop below ends only when all six sends have been
  // answered once.
  auto all_done = [&] {
    for (const auto& s : sends)
      if (s.total() != 1) return false;
    return true;
  };
  while (!all_done()) g_main_context_iteration(ctx_, TRUE);
}

TEST_F(DispatcherTest, StoreCommandsLeaveTheMainLoopRunningAndAnswerInOrder) {
  // A full store of large bodies: each set reads, parses and rewrites (with fsync) megabytes.
  const std::string body(response_display::k_max_body_bytes, 'b');
  const auto set_args = [&](int i) {
    core::Json args = {{"key", "tab:" + std::to_string(i)},
                       {"entry",
                        {{"cancelled", false},
                         {"response",
                          {{"status", 200},
                           {"statusText", "OK"},
                           {"ok", true},
                           {"timeMs", 1},
                           {"sizeBytes", body.size()},
                           {"headers", core::Json::object()},
                           {"body", body},
                           {"contentType", "text/plain"}}}}}};
    return args;
  };
  // Fills the store to its limit first, so that the sets measured below work on a full file.
  for (int i = 0; i < static_cast<int>(response_display::k_max_keys); ++i)
    ASSERT_EQ(call("set_response_display_cmd", set_args(i)).value, nullptr);

  // A timer of the main loop, as the window's frames are.
  int ticks = 0;
  // Attached to ctx_ and not to the default context, so it ticks only while this test iterates
  // ctx_. Returning G_SOURCE_CONTINUE keeps it firing.
  GSource* timer = g_timeout_source_new(1);
  g_source_set_callback(
      timer, [](gpointer n) -> gboolean { return ++*static_cast<int*>(n), G_SOURCE_CONTINUE; },
      &ticks, nullptr);
  g_source_attach(timer, ctx_);

  constexpr int k_calls = 12;
  std::vector<Answers> answers(k_calls);
  std::vector<int> order;
  // By index: 3, 7 and 11 read the log, 5 touches, 2, 6 and 10 load the display store, and 0, 1,
  // 4, 8 and 9 set. Call 9 gets an `entry` but no `key` and is refused. The keys start at tab:100,
  // clear of those that filled the store.
  for (int i = 0; i < k_calls; ++i) {
    // Sets and reads of both stores, and one refused call, in one stream.
    const std::string command = i % 4 == 3   ? "get_request_logs"
                                : i == 5     ? "touch_response_display_cmd"
                                : i % 4 == 2 ? "load_response_display_store_cmd"
                                             : "set_response_display_cmd";
    const core::Json args = i == 9 ? core::Json{{"entry", 1}} : set_args(100 + i);
    CommandReply reply = reply_to(answers[i]);
    // Wraps the reply to note the order of the answers. The old callback is copied into `inner`
    // before the member is overwritten. The vector needs no lock, as the answers arrive on this
    // thread.
    reply.resolve = [&, i, inner = reply.resolve](const core::OrderedJson& v) {
      order.push_back(i);
      inner(v);
    };
    reply.reject = [&, i, inner = reply.reject](const std::string& e) {
      order.push_back(i);
      inner(e);
    };
    ASSERT_TRUE(dispatcher().dispatch(command, args, reply));
    // Nothing is answered during dispatch, not even the refused call: it has to take its turn
    // behind the earlier ones.
    EXPECT_EQ(answers[i].total(), 0) << "answered on the main thread: " << command;
  }
  const int ticks_before = ticks;
  while (order.size() < static_cast<std::size_t>(k_calls)) g_main_context_iteration(ctx_, TRUE);
  // The timer holds a pointer to the local `ticks`, so it must be gone before the test returns.
  // Destroying detaches it from the context, and unref gives up the reference from its creation.
  g_source_destroy(timer);
  g_source_unref(timer);

  EXPECT_GT(ticks, ticks_before) << "the main loop stood still while the sets ran";
  // Each store answers in the order it was called.
  std::vector<int> display, log;
  // Split by store, because the order is only promised within one: a log read may overtake a slow
  // display set. Display calls must come out as 0, 1, 2, 4 and so on, log calls as 3, 7, 11.
  for (int i : order) (i % 4 == 3 ? log : display).push_back(i);
  EXPECT_TRUE(std::is_sorted(display.begin(), display.end()));
  EXPECT_TRUE(std::is_sorted(log.begin(), log.end()));
  EXPECT_EQ(answers[9].rejected, 1);
  const auto snapshot = call("load_response_display_store_cmd", "{}").value;
  // Call 8 is the last set that succeeds, and 100 + 8 gives tab:108. The size is still at the
  // limit, so the new keys pushed out old ones.
  EXPECT_EQ(snapshot["order"].back(), "tab:108");
  EXPECT_EQ(snapshot["order"].size(), response_display::k_max_keys);
}

TEST_F(DispatcherTest, AfterStopASendIsAnsweredAtOnceAndQuickCommandsGoOn) {
  dispatcher().stop();
  Answers send;
  // The empty arguments would be refused by a running pool, but the error names the stopped pool.
  // The reply comes during dispatch, with no iteration of the context, so a late send is not left
  // waiting.
  ASSERT_TRUE(dispatcher().dispatch("send_http_request", json("{}"), reply_to(send)));
  EXPECT_EQ(send.rejected, 1);
  EXPECT_EQ(send.error, "send_http_request failed: the worker pool has stopped");
  EXPECT_EQ(call("get_request_logs", "{}").value, core::OrderedJson::array());
}

}  // namespace
}  // namespace quvo::app
