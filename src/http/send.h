#pragma once
// The send command and the cancel command. send_http_request blocks: it is meant for a worker
// thread of the dispatcher (multipart files are read on that thread), never the main thread.
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "http/clients.h"
#include "http/types.h"

namespace quvo::http {

// Registers a cancel flag under requestId, chooses the route (with the one direct retry after
// the system proxy), and, with logRequest, looks up the egress IP and appends the log entry
// before it answers. Fails with "RequestCancelled", "NetworkError: ..." messages, the
// custom-proxy and multipart-file messages, or "Cancel registry lock poisoned".
core::Result<NativeResponseInfo> send_http_request(const SendRequestArgs& args);

// Sets the cancel flag of the send registered under the id (an unknown id changes nothing).
core::Status cancel_http_request(std::string_view request_id);

// The route choice with its fallback: the answer and whether it came through a proxy.
struct RoutedResponse {
  core::Result<NativeResponseInfo> result;
  bool through_proxy = false;
};
RoutedResponse send_http_request_inner(const SendRequestArgs& args,
                                       const std::atomic<bool>& cancel);

// The egress-IP echo address: the build-time setting unless a test has pointed it elsewhere.
// Empty means no lookup.
std::string egress_ip_url();
void set_egress_ip_url_for_test(std::optional<std::string> url);

// Asks the echo service with the client (no header of its own, not cancellable). The body text
// decoded by its charset, or nullopt when the exchange failed.
std::optional<std::string> fetch_egress_answer(const Client& client, const std::string& url);

}  // namespace quvo::http
