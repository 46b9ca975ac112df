#pragma once
// The run routine: builds the application from its plugins, hooks and the generated context,
// and runs it until the process ends.
#include <functional>

#include "shell/shell.h"

namespace quvo::app {

struct RunOptions {
  // Called right after the set-up hook, with the application ready.
  std::function<void(shell::Application&)> after_setup;
  // Tests: takes the place of the command dispatcher when set.
  shell::CommandDispatcher dispatcher;
  // Tests: takes the place of the generated configuration when set (kept alive by the caller).
  const config::AppConfig* config = nullptr;
};

// Returns the exit code: the loop's, or 101 when anything fails before the loop runs.
int run(const RunOptions& options = {});

}  // namespace quvo::app
