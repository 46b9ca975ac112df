#pragma once
// The one transfer behind both ways to a new version (the installer download and the signed
// self-update): a GET over https only, redirects included, on the shared direct client, its
// body streamed to the caller. It is bounded by stalled progress, not by its total time: it
// fails once nothing arrives for the stall limit, so a large file on a slow line gets through.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "core/result.h"
#include "core/url.h"
#include "core/worker_pool.h"
#include "http/attempt.h"

namespace quvo::updates {

// How long a release download may go without receiving anything before it fails.
inline constexpr std::chrono::seconds k_release_stall_limit{30};

// `end` runs once with the outcome, on the executor (the caller's final write and rename run
// there), or on the network thread when there is no executor or it refuses (shutting down), so
// that the caller's partial file is always removed. Failures are those of http::execute.
void fetch_release_file(core::HttpUrl url, std::shared_ptr<http::BodyStream> stream,
                        std::shared_ptr<const std::atomic<bool>> cancel,
                        std::chrono::seconds stall_limit, core::Executor executor,
                        std::function<void(core::Result<http::RawResponse>)> end);

}  // namespace quvo::updates
