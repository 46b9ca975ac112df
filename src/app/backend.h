#pragma once
// What the native commands keep while the process runs: the request log, the response display
// store and the send engine that writes to that log. The application's start makes one (and so
// does quvo-invoke); the set-up hook fixes the two paths, the dispatcher runs the commands on
// them. Copies share the same stores.
#include <memory>

#include "http/send.h"
#include "request_log/request_log.h"
#include "response_display/response_display.h"

namespace quvo::app {

struct Backend {
  std::shared_ptr<request_log::RequestLog> log;
  std::shared_ptr<response_display::ResponseDisplayStore> display;
  http::SendEngine engine;
};

// Fresh stores without paths, and an engine that logs to that log.
inline Backend make_backend() {
  auto log = std::make_shared<request_log::RequestLog>();
  http::SendEngine::Parts parts;
  parts.log = log;
  return Backend{log, std::make_shared<response_display::ResponseDisplayStore>(),
                 http::SendEngine(std::move(parts))};
}

}  // namespace quvo::app
