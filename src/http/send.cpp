#include "http/send.h"

#include <chrono>
#include <future>

#include "core/url.h"
#include "http/attempt.h"
#include "http/cancel_registry.h"
#include "http/network_loop.h"
#include "http/proxy_url.h"
#include "http/response_headers.h"
#include "http/route.h"
#include "http/text_decoding.h"
#include "quvo/build_settings.h"
#include "request_log/egress_ip.h"
#include "request_log/private_host.h"
#include "request_log/request_log.h"

namespace quvo::http {

struct SendEngine::State {
  std::shared_ptr<request_log::RequestLog> log;
  std::string egress_ip_url;
  CancelRegistry registry;
  CustomProxyClients custom_proxy_clients;
  request_log::EgressIpCache egress_ip_cache;
};

namespace {

using EnginePtr = std::shared_ptr<SendEngine::State>;

core::Result<Client> custom_client_for(SendEngine::State& engine,
                                       const CustomProxySettings& custom) {
  auto url = normalize_custom_proxy_url(*custom.url);
  if (!url.ok()) return core::Error{url.error()};
  return engine.custom_proxy_clients.custom_proxy_http_client(url.value(), custom.username,
                                                              custom.password);
}

// One send command from registration to its answer.
struct Send {
  EnginePtr engine;
  SendRequestArgs args;
  CancelFlag flag;
  core::Executor executor;
  SendDone done;
  std::chrono::steady_clock::time_point started;
  std::shared_ptr<const Outgoing> outgoing;
};
using SendPtr = std::shared_ptr<Send>;

// The client the egress lookup goes through: the proxy that answered, else direct.
Client egress_client(const SendPtr& send, const RoutedResponse& routed) {
  const SendRequestArgs& args = send->args;
  if (!routed.result.ok() || !routed.through_proxy) return direct_http_client();
  const auto custom = prepare_custom_proxy(args.custom_proxy_url, args.custom_proxy_username,
                                           args.custom_proxy_password);
  if (custom.url) {
    auto client = custom_client_for(*send->engine, custom);
    if (client.ok()) return client.value();
  }
  return proxy_http_client();
}

// Asks the echo service through the route that answered (no header of its own, not
// cancellable); the answer decoded by its charset, or nullopt when the exchange failed.
// Answers on the executor. The client is chosen only when the service is asked.
request_log::EgressFetch egress_fetch(SendPtr send, std::shared_ptr<RoutedResponse> routed) {
  return [send = std::move(send), routed = std::move(routed)](request_log::EgressAnswer then) {
    auto parsed = core::parse_http_url(send->engine->egress_ip_url);
    if (!parsed.ok()) return then(std::nullopt);
    RequestSpec spec;
    spec.method = "GET";
    spec.url = std::move(parsed.value());
    execute(
        egress_client(send, *routed), std::move(spec), nullptr, std::chrono::steady_clock::now(),
        [executor = send->executor, then = std::move(then)](core::Result<RawResponse> raw) {
          std::optional<std::string> answer;
          if (raw.ok())
            answer = decode_text(raw.value().body, content_type_or_default(raw.value().headers));
          executor([then, answer = std::move(answer)] { then(answer); });
        });
  };
}

void write_log_entry(const SendPtr& send, const RoutedResponse& routed,
                     std::optional<std::string> client_ip) {
  const request_log::RequestLog* log = send->engine->log.get();
  if (!log) return;
  const SendRequestArgs& args = send->args;
  // A password in the URL never reaches the log.
  const std::string url = core::mask_url_password(args.url);
  request_log::RequestLogEntry entry;
  if (routed.result.ok()) {
    const auto& info = routed.result.value();
    entry =
        log->build_entry(args.method, url, info.status, info.time_ms, info.status_text,
                         info.size_bytes, routed.through_proxy, std::move(client_ip), std::nullopt);
  } else {
    // A failed send's time runs to this moment, so it includes the egress lookup.
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - send->started;
    entry = log->build_entry(args.method, url, 0, took.count(), "", 0, false, std::move(client_ip),
                             routed.result.error());
  }
  log->append(entry);
}

// Steps 4 to 6 of the command: unregister, log with the egress IP when asked, answer.
void log_and_answer(const SendPtr& send, std::shared_ptr<RoutedResponse> routed);

void routed_done(const SendPtr& send, std::shared_ptr<RoutedResponse> routed) {
  if (auto removed = send->engine->registry.remove(send->args.request_id); !removed.ok()) {
    return send->done(core::Error{removed.error()});
  }
  if (!send->args.log_request) return send->done(std::move(routed->result));
  // The log entry is written on the pool, never on the network thread.
  send->executor([send, routed] { log_and_answer(send, routed); });
}

void log_and_answer(const SendPtr& send, std::shared_ptr<RoutedResponse> routed) {
  const auto answer = [send, routed](std::optional<std::string> client_ip) {
    write_log_entry(send, *routed, std::move(client_ip));
    send->done(std::move(routed->result));
  };
  if (send->engine->egress_ip_url.empty()) return answer(std::nullopt);
  const bool through_proxy = routed->result.ok() && routed->through_proxy;
  send->engine->egress_ip_cache.resolve_egress_ip(through_proxy, egress_fetch(send, routed),
                                                  answer);
}

void finish_route(const SendPtr& send, core::Result<NativeResponseInfo> result,
                  bool through_proxy) {
  routed_done(send,
              std::make_shared<RoutedResponse>(RoutedResponse{std::move(result), through_proxy}));
}

// The route choice with its fallback.
void send_http_request_inner(const SendPtr& send) {
  const SendRequestArgs& args = send->args;
  // One parse by the URL standard: the private-host rule, the log and the wire see one host.
  auto url = core::parse_http_url(args.url);
  if (!url.ok())
    return finish_route(send, core::Error{"NetworkError: invalid URL: " + url.error()}, false);
  auto outgoing = std::make_shared<Outgoing>();
  outgoing->method = args.method;
  outgoing->url = std::move(url.value());
  outgoing->headers = args.headers;
  // The body moves over: the log and the fallback need everything else, but not it.
  if (args.body) outgoing->body = std::make_shared<const std::string>(std::move(*send->args.body));
  send->args.body.reset();
  outgoing->multipart_parts = args.multipart_parts;
  send->outgoing = outgoing;

  const auto custom = prepare_custom_proxy(args.custom_proxy_url, args.custom_proxy_username,
                                           args.custom_proxy_password);
  const auto attempt = [send](const Client& client, ResponseDone then) {
    send_with_client(client, send->outgoing, send->flag, send->executor, std::move(then));
  };
  const bool private_host = request_log::url_uses_private_host(outgoing->url);
  switch (choose_route(private_host, custom, args.use_system_proxy)) {
    case Route::Direct:
      return attempt(direct_http_client(), [send](core::Result<NativeResponseInfo> r) {
        finish_route(send, std::move(r), false);
      });
    case Route::CustomProxy: {
      auto client = custom_client_for(*send->engine, custom);
      if (!client.ok()) return finish_route(send, core::Error{client.error()}, false);
      return attempt(client.value(), [send](core::Result<NativeResponseInfo> r) {
        finish_route(send, std::move(r), true);
      });
    }
    case Route::SystemProxy:
      return attempt(proxy_http_client(), [send, attempt](core::Result<NativeResponseInfo> first) {
        if (!retry_direct_after_system_proxy(first))
          return finish_route(send, std::move(first), true);
        const auto retry = [send, attempt] {
          attempt(direct_http_client(), [send](core::Result<NativeResponseInfo> r) {
            finish_route(send, std::move(r), false);
          });
        };
        // The files are read again for the retry, and never on the network thread.
        if (!send->outgoing->multipart_parts) return retry();
        send->executor(retry);
      });
  }
}

}  // namespace

SendEngine::SendEngine() : SendEngine(Parts{}) {}

SendEngine::SendEngine(Parts parts)
    : state_(std::make_shared<State>(
          State{std::move(parts.log),
                parts.egress_ip_url.value_or(std::string(build_settings::k_egress_ip_url)),
                std::move(parts.registry), std::move(parts.custom_proxy_clients),
                std::move(parts.egress_ip_cache)})) {}

void SendEngine::start_send(SendRequestArgs args, core::Executor executor, SendDone done) const {
  auto flag = state_->registry.register_send(args.request_id);
  if (!flag.ok()) return done(core::Error{flag.error()});
  auto send = std::make_shared<Send>();
  send->engine = state_;
  send->args = std::move(args);
  send->flag = std::move(flag.value());
  send->executor = std::move(executor);
  send->done = std::move(done);
  send->started = std::chrono::steady_clock::now();
  // Without files to read, choosing the route and handing the transfer over take
  // microseconds: done here, they save the send a trip through the pool.
  if (!send->args.multipart_parts) return send_http_request_inner(send);
  if (!send->executor([send] { send_http_request_inner(send); })) {
    (void)state_->registry.remove(send->args.request_id);
  }
}

core::Result<NativeResponseInfo> SendEngine::send_and_wait(const SendRequestArgs& args) const {
  static auto* pool = new core::WorkerPool(2);  // lives as long as the network thread may call
  std::promise<core::Result<NativeResponseInfo>> answer;
  auto future = answer.get_future();
  start_send(
      args, [](std::function<void()> task) { return pool->submit(std::move(task)); },
      [&answer](core::Result<NativeResponseInfo> r) { answer.set_value(std::move(r)); });
  return future.get();
}

core::Status SendEngine::cancel(std::string_view request_id) const {
  auto status = state_->registry.cancel(request_id);
  if (status.ok()) NetworkLoop::wake_if_running();
  return status;
}

void SendEngine::abort_all() const {
  (void)state_->registry.cancel_all();
  NetworkLoop::abort_all_if_running();
}

}  // namespace quvo::http
