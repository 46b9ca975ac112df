#pragma once
// The send command and the cancel command. A send never holds a thread while it waits on the
// network: its transfers run on the network thread and the rest (file reads, decoding, the
// log entry) through the executor the caller hands in.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/worker_pool.h"
#include "http/clients.h"
#include "http/types.h"

namespace quvo::http {

using SendDone = std::function<void(core::Result<NativeResponseInfo>)>;

// Registers a cancel flag under requestId at once, on the calling thread (so a cancel that
// follows the command is never lost), and returns. Then chooses the route (with the one direct
// retry after the system proxy), and, with logRequest, looks up the egress IP and appends the
// log entry. Multipart files are read through the executor; everything else that may take
// long does not happen on the calling thread. done runs once, on the network thread, the
// executor or (for a send that failed at once) the calling thread: keep it short or hand off.
// Failures: "RequestCancelled", "NetworkError: ..." messages, the custom-proxy and multipart-file
// messages, or "Cancel registry lock poisoned".
void start_send_http_request(SendRequestArgs args, core::Executor executor, SendDone done);

// The same, waiting for the answer (tests, benchmarks, tools); its work runs on a small pool
// of its own.
core::Result<NativeResponseInfo> send_http_request(const SendRequestArgs& args);

// Sets the cancel flag of the send registered under the id (an unknown id changes nothing).
core::Status cancel_http_request(std::string_view request_id);

// At exit: cancels every registered send and ends every transfer at once.
void abort_all_sends();

// The route choice with its fallback: the answer and whether it came through a proxy.
struct RoutedResponse {
  core::Result<NativeResponseInfo> result;
  bool through_proxy = false;
};

// The egress-IP echo address: the build-time setting unless a test has pointed it elsewhere.
// Empty means no lookup.
std::string egress_ip_url();
void set_egress_ip_url_for_test(std::optional<std::string> url);

}  // namespace quvo::http
