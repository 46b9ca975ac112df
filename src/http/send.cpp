#include "http/send.h"

#include <chrono>
#include <mutex>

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
namespace {

std::mutex g_echo_mutex;
std::optional<std::string> g_echo_override;

core::Result<Client> custom_client_for(const CustomProxySettings& custom) {
  auto url = normalize_custom_proxy_url(*custom.url);
  if (!url.ok()) return core::Error{url.error()};
  return custom_proxy_http_client(url.value(), custom.username, custom.password);
}

// The client the egress lookup goes through: the proxy that answered, else direct.
Client egress_client(const SendRequestArgs& args, const RoutedResponse& routed) {
  if (!routed.result.ok() || !routed.through_proxy) return direct_http_client();
  const auto custom = prepare_custom_proxy(args.custom_proxy_url, args.custom_proxy_username,
                                           args.custom_proxy_password);
  if (custom.url) {
    auto client = custom_client_for(custom);
    if (client.ok()) return client.value();
  }
  return proxy_http_client();
}

std::optional<std::string> lookup_egress_ip(const SendRequestArgs& args,
                                            const RoutedResponse& routed) {
  const std::string url = egress_ip_url();
  if (url.empty()) return std::nullopt;
  const bool through_proxy = routed.result.ok() && routed.through_proxy;
  const Client client = egress_client(args, routed);
  return request_log::resolve_egress_ip(through_proxy,
                                        [&] { return fetch_egress_answer(client, url); });
}

}  // namespace

std::string egress_ip_url() {
  std::lock_guard lock(g_echo_mutex);
  return g_echo_override.value_or(build_settings::k_egress_ip_url);
}

void set_egress_ip_url_for_test(std::optional<std::string> url) {
  std::lock_guard lock(g_echo_mutex);
  g_echo_override = std::move(url);
}

std::optional<std::string> fetch_egress_answer(const Client& client, const std::string& url) {
  RequestSpec spec;
  spec.method = "GET";
  spec.url = url;
  auto raw = execute(client, std::move(spec), nullptr, std::chrono::steady_clock::now());
  if (!raw.ok()) return std::nullopt;
  return decode_text(raw.value().body, content_type_or_default(raw.value().headers));
}

RoutedResponse send_http_request_inner(const SendRequestArgs& args,
                                       const std::atomic<bool>& cancel) {
  const auto custom = prepare_custom_proxy(args.custom_proxy_url, args.custom_proxy_username,
                                           args.custom_proxy_password);
  const auto send = [&](const Client& client) {
    return send_with_client(client, args.method, args.url, args.headers, args.body,
                            args.multipart_parts, cancel);
  };
  switch (
      choose_route(request_log::url_uses_private_host(args.url), custom, args.use_system_proxy)) {
    case Route::direct:
      return {send(direct_http_client()), false};
    case Route::custom_proxy: {
      auto client = custom_client_for(custom);
      if (!client.ok()) return {core::Error{client.error()}, false};
      return {send(client.value()), true};
    }
    case Route::system_proxy: {
      auto first = send(proxy_http_client());
      if (!retry_direct_after_system_proxy(first)) return {std::move(first), true};
      return {send(direct_http_client()), false};
    }
  }
  return {core::Error{"unknown route"}, false};
}

core::Result<NativeResponseInfo> send_http_request(const SendRequestArgs& args) {
  auto& registry = cancel_registry();
  auto flag = registry.register_send(args.request_id);
  if (!flag.ok()) return core::Error{flag.error()};
  const auto started = std::chrono::steady_clock::now();

  RoutedResponse routed = send_http_request_inner(args, *flag.value());

  if (auto removed = registry.remove(args.request_id); !removed.ok()) {
    return core::Error{removed.error()};
  }
  if (args.log_request) {
    auto client_ip = lookup_egress_ip(args, routed);
    request_log::RequestLogEntry entry;
    if (routed.result.ok()) {
      const auto& info = routed.result.value();
      entry = request_log::build_log_entry(args.method, args.url, info.status, info.time_ms,
                                           info.status_text, info.size_bytes, routed.through_proxy,
                                           std::move(client_ip), std::nullopt);
    } else {
      // A failed send's time runs to this moment, so it includes the egress lookup.
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - started;
      entry = request_log::build_log_entry(args.method, args.url, 0, took.count(), "", 0, false,
                                           std::move(client_ip), routed.result.error());
    }
    request_log::append_request_log(entry);
  }
  return std::move(routed.result);
}

core::Status cancel_http_request(std::string_view request_id) {
  auto status = cancel_registry().cancel(request_id);
  if (status.ok()) NetworkLoop::wake_if_running();
  return status;
}

}  // namespace quvo::http
