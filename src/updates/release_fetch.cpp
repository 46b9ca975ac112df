/*
 * Sends one https GET whose body goes to the caller's stream, and moves the closing callback from
 * the network thread to the executor if that accepts it.
 */
#include "updates/release_fetch.h"

#include <utility>

#include "http/clients.h"

namespace quvo::updates {

void fetch_release_file(core::HttpUrl url, std::shared_ptr<http::BodyStream> stream,
                        std::shared_ptr<const std::atomic<bool>> cancel,
                        std::chrono::seconds stall_limit, core::Executor executor,
                        std::function<void(core::Result<http::RawResponse>)> end) {
  http::RequestSpec spec;
  spec.method = "GET";
  spec.url = std::move(url);
  spec.https_only = true;
  spec.body_stream = std::move(stream);
  spec.stall_limit = stall_limit;
  http::execute(
      http::direct_http_client(), std::move(spec), std::move(cancel),
      std::chrono::steady_clock::now(),
      [executor = std::move(executor), end = std::move(end)](core::Result<http::RawResponse> raw) {
        // Mutable because it moves `raw` out. It is passed on without std::move, so it still holds
        // the result when the executor refuses and it runs here.
        auto finish = [end, raw = std::move(raw)]() mutable { end(std::move(raw)); };
        if (!executor || !executor(finish)) finish();
      });
}

}  // namespace quvo::updates
