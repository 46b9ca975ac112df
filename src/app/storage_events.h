#pragma once
// Tells the page when the request log's appends stop reaching the disk (a full disk, say) and
// when they reach it again, so that the user hears that changes cannot be stored. Only the
// changes are sent, never one event per send.
#include <atomic>
#include <memory>
#include <string_view>

#include "request_log/request_log.h"
#include "shell/shell.h"

namespace quvo::app {

// The event and its payload: {"store": "requestLog", "stored": bool, "error": text or null}.
inline constexpr std::string_view k_storage_event = "quvo://storage";

// Where the events go: the application while it runs (set and cleared on the main thread).
struct StorageEventTarget {
  std::atomic<shell::Application*> app{nullptr};
};

// Installs the log's append listener; events reach window "main" through the main thread.
void relay_log_outcomes(request_log::RequestLog& log, std::shared_ptr<StorageEventTarget> target);

}  // namespace quvo::app
