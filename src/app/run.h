#pragma once
// The run routine: builds the application from its plugins, hooks, backend and the generated
// context, and runs it until the process ends.
#include <functional>
#include <optional>

#include "app/backend.h"
#include "shell/shell.h"

namespace quvo::app {

struct RunOptions {
  // Called right after the set-up hook, with the application ready and the backend its
  // commands run on.
  std::function<void(shell::Application&, const Backend&)> after_setup;
  // Tests: given the application's command dispatcher, the one to use instead (commands of
  // its own in front of the application's).
  std::function<shell::CommandDispatcher(shell::CommandDispatcher)> wrap_dispatcher;
  // Tests: the dialogs and default programs in place of the GTK ones.
  std::optional<shell::Desktop> desktop;
  // Tests: takes the place of the generated configuration when set (kept alive by the caller).
  const config::AppConfig* config = nullptr;
};

// Returns the exit code: the loop's, or 101 when anything fails before the loop runs.
int run(const RunOptions& options = {});

}  // namespace quvo::app
