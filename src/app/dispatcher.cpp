#include "app/dispatcher.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <new>
#include <utility>

#include "app/command_args.h"
#include "http/records.h"
#include "updates/download_release.h"

namespace quvo::app {
namespace {

using Answer = core::Result<core::OrderedJson>;

Answer null_or_error(const core::Status& status) {
  if (!status) return core::Error{status.error()};
  return core::OrderedJson(nullptr);
}

void deliver(const CommandReply& reply, const Answer& answer) {
  if (answer.ok()) {
    reply.resolve(answer.value());
  } else {
    reply.reject(answer.error());
  }
}

// Nothing in the dispatcher ends the process: a throwing operation becomes a rejected call.
template <class Body>
Answer guarded(std::string_view command, Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    return core::Error{std::string(command) + " failed: " + e.what()};
  } catch (...) {
    return core::Error{std::string(command) + " failed"};
  }
}

// The caller's answer text for a value, or why it could not be made.
core::Result<std::string> guarded_text(const CommandReply& reply, const core::OrderedJson& value) {
  try {
    return reply.prepare(value);
  } catch (const std::bad_alloc&) {
    return core::Error{"not enough memory for the answer"};
  } catch (const std::exception& e) {
    return core::Error{std::string("the answer could not be written: ") + e.what()};
  }
}

// The quick commands. Each reads its arguments (on the main thread, in the order of the
// command table) into plain values and binds them to its operation, so that the operation can
// run on its store's lane without a copy of the page's JSON.
using Operation = std::function<Answer()>;
using Prepared = core::Result<Operation>;

Prepared refused(const ArgReader& args) { return core::Error{args.error()}; }

// A command of one text argument whose operation answers null or its error.
template <class Op>
Prepared with_text(ArgReader& args, std::string_view key, Op op) {
  auto value = args.text(key);
  if (!args.ok()) return refused(args);
  return Operation(
      [op = std::move(op), value = std::move(*value)] { return null_or_error(op(value)); });
}

Prepared cancel_http_request(ArgReader& args, const Backend& backend) {
  return with_text(args, "requestId",
                   [engine = backend.engine](const std::string& id) { return engine.cancel(id); });
}

// With `userId`, only that member's entries: the interface shows a member their own requests.
Prepared get_request_logs(ArgReader& args, const Backend& backend) {
  auto limit = args.optional_count("limit");
  auto user_id = args.optional_text("userId");
  if (!args.ok()) return refused(args);
  return Operation([log = backend.log, limit = *limit, user_id = std::move(*user_id)]() -> Answer {
    core::OrderedJson list = core::OrderedJson::array();
    for (const auto& entry : log->get_request_logs(limit, user_id))
      list.push_back(request_log::to_json(entry));
    return list;
  });
}

Prepared clear_request_logs(ArgReader&, const Backend& backend) {
  return Operation([log = backend.log] { return null_or_error(log->clear()); });
}

Prepared set_request_log_user(ArgReader& args, const Backend& backend) {
  auto user_id = args.optional_text("userId");
  auto user_label = args.optional_text("userLabel");
  if (!args.ok()) return refused(args);
  return Operation([log = backend.log, user_id = std::move(*user_id),
                    user_label = std::move(*user_label)]() -> Answer {
    log->set_user(user_id, user_label);
    return core::OrderedJson(nullptr);
  });
}

Prepared get_response_display(ArgReader& args, const Backend& backend) {
  auto key = args.text("key");
  if (!args.ok()) return refused(args);
  return Operation([display = backend.display, key = std::move(*key)]() -> Answer {
    auto entry = display->get(key);
    if (!entry) return core::OrderedJson(nullptr);
    return response_display::to_json(*entry);
  });
}

Prepared set_response_display(ArgReader& args, const Backend& backend) {
  auto key = args.text("key");
  auto entry = args.display_entry("entry");
  if (!args.ok()) return refused(args);
  return Operation(
      [display = backend.display, key = std::move(*key), entry = std::move(*entry)]() mutable {
        return null_or_error(display->set(key, std::move(entry)));
      });
}

Prepared touch_response_display(ArgReader& args, const Backend& backend) {
  return with_text(args, "key", [display = backend.display](const std::string& key) {
    return display->touch(key);
  });
}

Prepared clear_response_display(ArgReader& args, const Backend& backend) {
  return with_text(args, "key", [display = backend.display](const std::string& key) {
    return display->clear(key);
  });
}

Prepared load_response_display_store(ArgReader&, const Backend& backend) {
  return Operation([display = backend.display]() -> Answer {
    return response_display::to_json(display->load());
  });
}

// Where a command's operation runs: at once on the main thread (it touches no disk), or on
// the lane of the file it touches, one at a time and answering in the order called.
enum class Lane { MainThread, RequestLog, ResponseDisplay };

struct QuickCommand {
  std::string_view name;
  Prepared (*prepare)(ArgReader&, const Backend&);
  Lane lane;
};

constexpr std::array<QuickCommand, 9> k_quick_commands = {{
    {"cancel_http_request", cancel_http_request, Lane::MainThread},
    {"get_request_logs", get_request_logs, Lane::RequestLog},
    {"clear_request_logs_cmd", clear_request_logs, Lane::RequestLog},
    {"set_request_log_user_cmd", set_request_log_user, Lane::RequestLog},
    {"get_response_display_cmd", get_response_display, Lane::ResponseDisplay},
    {"set_response_display_cmd", set_response_display, Lane::ResponseDisplay},
    {"touch_response_display_cmd", touch_response_display, Lane::ResponseDisplay},
    {"clear_response_display_cmd", clear_response_display, Lane::ResponseDisplay},
    {"load_response_display_store_cmd", load_response_display_store, Lane::ResponseDisplay},
}};

constexpr std::string_view k_send = "send_http_request";
constexpr std::string_view k_download = "download_release";

core::Result<http::SendRequestArgs> read_send_args(const core::Json& json) {
  ArgReader args(k_send, json);
  auto request_id = args.text("requestId");
  auto method = args.text("method");
  auto url = args.text("url");
  auto headers = args.headers("headers");
  auto body = args.optional_text("body");
  auto parts = args.part_list("multipartParts");
  auto use_system_proxy = args.boolean("useSystemProxy");
  auto proxy_url = args.optional_text("customProxyUrl");
  auto proxy_user = args.optional_text("customProxyUsername");
  auto proxy_password = args.optional_text("customProxyPassword");
  auto log_request = args.boolean("logRequest");
  if (!args.ok()) return core::Error{args.error()};
  http::SendRequestArgs out;
  out.request_id = std::move(*request_id);
  out.method = std::move(*method);
  out.url = std::move(*url);
  out.headers = std::move(*headers);
  out.body = std::move(*body);
  out.multipart_parts = std::move(*parts);
  out.use_system_proxy = *use_system_proxy;
  out.custom_proxy_url = std::move(*proxy_url);
  out.custom_proxy_username = std::move(*proxy_user);
  out.custom_proxy_password = std::move(*proxy_password);
  out.log_request = *log_request;
  return out;
}

// The answer of one send, given once, from whichever thread its work ends on.
class SendAnswer {
 public:
  SendAnswer(CommandReply reply, std::weak_ptr<core::MainQueue> queue)
      : reply_(std::move(reply)), queue_(std::move(queue)) {}

  void fail(std::string message) {
    if (answered_.exchange(true)) return;
    post([reply = reply_, message = std::move(message)] { reply.reject(message); });
  }

  // Builds the answer off the main thread: the record's JSON takes the body over, and the
  // caller's answer text is made here when the caller can take one.
  void respond(core::Result<http::NativeResponseInfo> response) {
    if (!response) return fail(response.error());
    if (answered_.load()) return;
    const std::uint64_t size = response.value().size_bytes;
    try {
      core::OrderedJson json = http::to_json(std::move(response.value()));
      if (reply_.prepare && reply_.resolve_prepared) {
        std::string text = reply_.prepare(json);
        json = nullptr;
        if (answered_.exchange(true)) return;
        // Handed over here: the caller may still work on its text before the main thread.
        reply_.resolve_prepared(std::move(text));
        return;
      }
      if (answered_.exchange(true)) return;
      post([reply = reply_, json = std::move(json)] { reply.resolve(json); });
    } catch (const std::bad_alloc&) {
      fail("NetworkError: not enough memory for the answer (a body of " + std::to_string(size) +
           " bytes)");
    } catch (const std::exception& e) {
      fail(std::string(k_send) + " failed: " + e.what());
    }
  }

 private:
  // The network thread may end a send after the dispatcher is gone: that answer is dropped.
  void post(std::function<void()> fn) {
    if (const auto queue = queue_.lock()) queue->post(std::move(fn));
  }

  CommandReply reply_;
  std::weak_ptr<core::MainQueue> queue_;
  std::atomic<bool> answered_{false};
};

}  // namespace

Dispatcher::Dispatcher(Backend backend) : Dispatcher(std::move(backend), Options{}) {}

Dispatcher::Dispatcher(Backend backend, Options options)
    : backend_(std::move(backend)),
      send_(options.send
                ? std::move(options.send)
                : SendOperation([engine = backend_.engine](http::SendRequestArgs args,
                                                           core::Executor executor,
                                                           http::SendDone done) {
                    engine.start_send(std::move(args), std::move(executor), std::move(done));
                  })),
      main_(options.main_context ? std::make_shared<core::MainQueue>(options.main_context)
                                 : std::shared_ptr<core::MainQueue>(&core::main_thread_queue(),
                                                                    [](core::MainQueue*) {})),
      pool_(std::make_shared<core::WorkerPool>(options.workers)) {}

Dispatcher::~Dispatcher() { stop(); }

void Dispatcher::stop() {
  stopped_ = true;
  download_cancel_->store(true);
  backend_.engine.abort_all();
  pool_->shutdown();
  // The store commands already called still reach the disk.
  log_lane_.drain();
  display_lane_.drain();
}

bool Dispatcher::dispatch(const std::string& command, const core::Json& args, CommandReply reply) {
  if (command == k_send) {
    start_send(args, std::move(reply));
    return true;
  }
  if (command == k_download) {
    start_download(args, std::move(reply));
    return true;
  }
  const auto quick = std::find_if(k_quick_commands.begin(), k_quick_commands.end(),
                                  [&](const QuickCommand& c) { return c.name == command; });
  if (quick == k_quick_commands.end()) return false;
  Operation operation;
  Answer read = guarded(quick->name, [&]() -> Answer {
    ArgReader reader(quick->name, args);
    auto prepared = quick->prepare(reader, backend_);
    if (!prepared) return core::Error{prepared.error()};
    operation = std::move(prepared.value());
    return core::OrderedJson(nullptr);
  });
  // A refused call answers through the same lane, so it never overtakes an earlier call.
  if (!read) operation = [error = read.error()]() -> Answer { return core::Error{error}; };
  const auto run = [name = quick->name, operation = std::move(operation)] {
    return guarded(name, operation);
  };
  core::SerialExecutor* lane = quick->lane == Lane::RequestLog        ? &log_lane_
                               : quick->lane == Lane::ResponseDisplay ? &display_lane_
                                                                      : nullptr;
  if (!lane) {
    deliver(reply, run());
    return true;
  }
  lane->submit([run, reply = std::move(reply), queue = main_] {
    Answer answer = run();
    // A caller that takes answer text gets it made here too: a long list of log entries is
    // written on the lane, not on the main thread.
    if (answer && reply.prepare && reply.resolve_prepared) {
      auto text = guarded_text(reply, answer.value());
      if (text) {
        reply.resolve_prepared(std::move(text.value()));
        return;
      }
      answer = core::Error{text.error()};
    }
    queue->post([reply, answer = std::move(answer)] { deliver(reply, answer); });
  });
  return true;
}

// The arguments are read and the send registered as the command arrives, so a cancel that
// follows it always finds the send; a refused argument ends it before anything is sent.
void Dispatcher::start_send(const core::Json& args, CommandReply reply) {
  if (stopped_) {
    deliver(reply, core::Error{std::string(k_send) + " failed: the worker pool has stopped"});
    return;
  }
  auto read = guarded(k_send, [&]() -> core::Result<core::OrderedJson> {
    auto parsed = read_send_args(args);
    if (!parsed) return core::Error{parsed.error()};
    auto answer = std::make_shared<SendAnswer>(reply, main_);
    core::Executor executor = [pool = pool_, answer](std::function<void()> task) {
      return pool->submit([task = std::move(task), answer] {
        try {
          task();
        } catch (const std::bad_alloc&) {
          answer->fail("NetworkError: not enough memory to go on with the send");
        } catch (const std::exception& e) {
          answer->fail(std::string(k_send) + " failed: " + e.what());
        } catch (...) {
          answer->fail(std::string(k_send) + " failed");
        }
      });
    };
    send_(std::move(parsed.value()), std::move(executor),
          [answer](core::Result<http::NativeResponseInfo> response) {
            answer->respond(std::move(response));
          });
    return core::OrderedJson(nullptr);
  });
  if (!read) deliver(reply, core::Error{read.error()});
}

// The arguments are read in order as the command arrives; a refused one ends it before anything
// is sent on the channel.
void Dispatcher::start_download(const core::Json& args, CommandReply reply) {
  if (stopped_) {
    deliver(reply, core::Error{std::string(k_download) + " failed: the worker pool has stopped"});
    return;
  }
  auto read = guarded(k_download, [&]() -> core::Result<core::OrderedJson> {
    ArgReader reader(k_download, args);
    auto url = reader.text("url");
    auto dest_path = reader.text("destPath");
    auto channel = reader.channel("onProgress");
    if (!reader.ok()) return core::Error{reader.error()};
    std::optional<shell::ChannelSender> send;
    if (reply.channel) send = reply.channel(core::Json{{k_channel_key, channel->id}});
    updates::DownloadRequest request;
    request.url = std::move(*url);
    request.dest_path = std::move(*dest_path);
    request.downloads_dir = updates::user_downloads_dir().value_or(std::filesystem::path());
    request.cancel = download_cancel_;
    auto progress = [send](const updates::DownloadProgress& p) {
      if (send) (*send)(updates::to_json(p));
    };
    core::Executor executor = [pool = pool_](std::function<void()> task) {
      return pool->submit(std::move(task));
    };
    updates::start_download_release(
        std::move(request), std::move(executor), std::move(progress),
        [reply, queue = main_](core::Result<std::uint64_t> written) {
          Answer answer = written ? Answer(core::OrderedJson(written.value()))
                                  : Answer(core::Error{written.error()});
          queue->post([reply, answer = std::move(answer)] { deliver(reply, answer); });
        });
    return core::OrderedJson(nullptr);
  });
  if (!read) deliver(reply, core::Error{read.error()});
}

}  // namespace quvo::app
