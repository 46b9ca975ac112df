#include "app/storage_events.h"

#include <utility>

#include "app/app_policy.h"
#include "core/json.h"
#include "shell/bridge.h"

namespace quvo::app {

void relay_log_outcomes(request_log::RequestLog& log, std::shared_ptr<StorageEventTarget> target) {
  auto last_stored = std::make_shared<std::atomic<bool>>(true);
  log.set_append_listener([target = std::move(target), last_stored](const core::Status& outcome) {
    const bool stored = outcome.ok();
    if (last_stored->exchange(stored) == stored) return;
    core::Json payload{{"store", "requestLog"},
                       {"stored", stored},
                       {"error", stored ? core::Json(nullptr) : core::Json(outcome.error())}};
    shell::post_to_main([target, payload = std::move(payload)] {
      shell::Application* app = target->app.load();
      if (shell::Window* main = app ? app->window(k_main_window) : nullptr)
        main->bridge().emit(k_storage_event, payload);
    });
  });
}

}  // namespace quvo::app
