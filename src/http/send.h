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
#include "http/cancel_registry.h"
#include "http/clients.h"
#include "http/types.h"
#include "request_log/egress_ip.h"
#include "request_log/request_log.h"

namespace quvo::http {

using SendDone = std::function<void(core::Result<NativeResponseInfo>)>;

// The route choice with its fallback: the answer and whether it came through a proxy.
struct RoutedResponse {
  core::Result<NativeResponseInfo> result;
  bool through_proxy = false;
};

// The send and cancel commands with what they keep between sends: the cancel flags of the
// sends in flight, the custom-proxy clients, the egress IP found last, and the log that logged
// sends go to. One for the application; sends in flight keep what they use alive.
class SendEngine {
 public:
  struct Parts {
    std::shared_ptr<request_log::RequestLog> log;  // nullptr: logged sends are written nowhere
    // The egress-IP echo address: nullopt for the build's setting; empty means no lookup.
    std::optional<std::string> egress_ip_url;
    CancelRegistry registry;
    CustomProxyClients custom_proxy_clients;
    request_log::EgressIpCache egress_ip_cache;
  };

  SendEngine();
  explicit SendEngine(Parts parts);

  // Registers a cancel flag under requestId at once, on the calling thread (so a cancel that
  // follows the command is never lost), and returns. Then chooses the route (with the one
  // direct retry after the system proxy), and, with logRequest, looks up the egress IP and
  // appends the log entry. Multipart files are read through the executor; everything else that
  // may take long does not happen on the calling thread. done runs once, on the network
  // thread, the executor or (for a send that failed at once) the calling thread: keep it short
  // or hand off. Failures: "RequestCancelled", "NetworkError: ..." messages, the custom-proxy
  // and multipart-file messages, or "Cancel registry lock poisoned".
  void start_send(SendRequestArgs args, core::Executor executor, SendDone done) const;

  // The same, waiting for the answer (tests, benchmarks, tools); its work runs on a small pool
  // of its own.
  core::Result<NativeResponseInfo> send_and_wait(const SendRequestArgs& args) const;

  // Sets the cancel flag of the send registered under the id (an unknown id changes nothing).
  core::Status cancel(std::string_view request_id) const;

  // At exit: cancels every registered send and ends every transfer at once.
  void abort_all() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace quvo::http
