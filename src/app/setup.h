#pragma once
// The set-up hook and the run-event handler of the application.
#include "app/data_paths.h"
#include "core/result.h"
#include "shell/shell.h"

namespace quvo::app {

// Fixes the data-file paths, installs the application menu and gives window "main" its
// minimum size once more. Only a failed menu fails it.
core::Status setup_hook(shell::Application& app, const PathSlots& slots);

// An exit without a code becomes a close request for window "main"; one with a code, or one
// when window "main" is gone, passes.
void handle_run_event(shell::Application& app, shell::RunEvent& event);

}  // namespace quvo::app
