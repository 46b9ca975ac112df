#include "app/storage_events.h"

#include <mutex>
#include <utility>

#include "app/app_policy.h"
#include "core/json.h"
#include "shell/bridge.h"

namespace quvo::app {

namespace {

// The last outcome told; changing it and posting its event are one step, so that appends on
// several workers never deliver an older outcome after a newer one.
struct LastOutcome {
  std::mutex mutex;
  bool stored = true;
};

}  // namespace

void relay_log_outcomes(request_log::RequestLog& log, std::shared_ptr<StorageEventTarget> target) {
  auto last = std::make_shared<LastOutcome>();
  log.set_append_listener([target = std::move(target), last](const core::Status& outcome) {
    const bool stored = outcome.ok();
    const std::lock_guard lock(last->mutex);
    if (last->stored == stored) return;
    last->stored = stored;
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
