#include "app/dispatcher.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "app/command_args.h"
#include "http/records.h"
#include "http/send.h"
#include "request_log/request_log.h"
#include "response_display/response_display.h"

namespace quvo::app {
namespace {

using Answer = core::Result<core::OrderedJson>;

Answer null_or_error(const core::Status& status) {
  if (!status) return core::Error{status.error()};
  return core::OrderedJson(nullptr);
}

void deliver(const Reply& reply, const Answer& answer) {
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

// The quick commands. Each reads its arguments (on the main thread, in the order of the
// command table) into plain values and binds them to its operation, so that the operation can
// run on its store's lane without a copy of the page's JSON.
using Operation = std::function<Answer()>;
using Prepared = core::Result<Operation>;

Prepared refused(const ArgReader& args) { return core::Error{args.error()}; }

// A command of one text argument whose operation answers null or its error.
Prepared with_text(ArgReader& args, std::string_view key, core::Status (*op)(std::string_view)) {
  auto value = args.text(key);
  if (!args.ok()) return refused(args);
  return Operation([op, value = std::move(*value)] { return null_or_error(op(value)); });
}

Prepared cancel_http_request(ArgReader& args) {
  return with_text(args, "requestId", http::cancel_http_request);
}

Prepared get_request_logs(ArgReader& args) {
  auto limit = args.optional_count("limit");
  if (!args.ok()) return refused(args);
  return Operation([limit = *limit]() -> Answer {
    core::OrderedJson list = core::OrderedJson::array();
    for (const auto& entry : request_log::get_request_logs(limit))
      list.push_back(request_log::to_json(entry));
    return list;
  });
}

Prepared clear_request_logs(ArgReader&) {
  return Operation([] { return null_or_error(request_log::clear_request_logs_cmd()); });
}

Prepared set_request_log_user(ArgReader& args) {
  auto user_id = args.optional_text("userId");
  auto user_label = args.optional_text("userLabel");
  if (!args.ok()) return refused(args);
  return Operation(
      [user_id = std::move(*user_id), user_label = std::move(*user_label)]() -> Answer {
        request_log::set_request_log_user_cmd(user_id, user_label);
        return core::OrderedJson(nullptr);
      });
}

Prepared get_response_display(ArgReader& args) {
  auto key = args.text("key");
  if (!args.ok()) return refused(args);
  return Operation([key = std::move(*key)]() -> Answer {
    auto entry = response_display::get_response_display(key);
    if (!entry) return core::OrderedJson(nullptr);
    return response_display::to_json(*entry);
  });
}

Prepared set_response_display(ArgReader& args) {
  auto key = args.text("key");
  auto entry = args.display_entry("entry");
  if (!args.ok()) return refused(args);
  return Operation([key = std::move(*key), entry = std::move(*entry)]() mutable {
    return null_or_error(response_display::set_response_display(key, std::move(entry)));
  });
}

Prepared touch_response_display(ArgReader& args) {
  return with_text(args, "key", response_display::touch_response_display);
}

Prepared clear_response_display(ArgReader& args) {
  return with_text(args, "key", response_display::clear_response_display);
}

Prepared load_response_display_store(ArgReader&) {
  return Operation([]() -> Answer {
    return response_display::to_json(response_display::load_response_display_store());
  });
}

// Where a command's operation runs: at once on the main thread (it touches no disk), or on
// the lane of the file it touches, one at a time and answering in the order called.
enum class Lane { MainThread, RequestLog, ResponseDisplay };

struct QuickCommand {
  std::string_view name;
  Prepared (*prepare)(ArgReader&);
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

}  // namespace

Dispatcher::Dispatcher() : Dispatcher(Options{}) {}

Dispatcher::Dispatcher(Options options)
    : send_(options.send ? std::move(options.send) : SendOperation(http::send_http_request)),
      own_queue_(options.main_context ? std::make_unique<core::MainQueue>(options.main_context)
                                      : nullptr),
      main_(own_queue_ ? own_queue_.get() : &core::main_thread_queue()),
      pool_(options.workers) {}

Dispatcher::~Dispatcher() { stop(); }

bool Dispatcher::dispatch(const std::string& command, const core::Json& args, Reply reply) {
  if (command == k_send) {
    start_send(args, std::move(reply));
    return true;
  }
  const auto quick = std::find_if(k_quick_commands.begin(), k_quick_commands.end(),
                                  [&](const QuickCommand& c) { return c.name == command; });
  if (quick == k_quick_commands.end()) return false;
  Operation operation;
  Answer read = guarded(quick->name, [&]() -> Answer {
    ArgReader reader(quick->name, args);
    auto prepared = quick->prepare(reader);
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
    queue->post([reply, answer = run()] { deliver(reply, answer); });
  });
  return true;
}

void Dispatcher::stop() {
  pool_.shutdown();
  log_lane_.drain();
  display_lane_.drain();
}

// The task reads its own arguments, so a refused one ends it before anything is sent.
void Dispatcher::start_send(const core::Json& args, Reply reply) {
  auto task = [send = send_, args, reply, queue = main_] {
    Answer answer = guarded(k_send, [&]() -> Answer {
      auto read = read_send_args(args);
      if (!read) return core::Error{read.error()};
      auto response = send(read.value());
      if (!response) return core::Error{response.error()};
      return http::to_json(response.value());
    });
    queue->post([reply, answer = std::move(answer)] { deliver(reply, answer); });
  };
  if (!pool_.submit(std::move(task)))
    deliver(reply, core::Error{std::string(k_send) + " failed: the worker pool has stopped"});
}

}  // namespace quvo::app
