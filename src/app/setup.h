#pragma once
// The set-up hook and the run-event handler of the application.
#include <filesystem>
#include <functional>

#include "core/result.h"
#include "shell/shell.h"

namespace quvo::app {

// Where the two data-file paths go (each slot is set once and keeps its first path).
struct PathSlots {
  std::function<void(std::filesystem::path)> request_log;
  std::function<void(std::filesystem::path)> response_display;
};

// Fixes the data-file paths, installs the application menu and gives window "main" its
// minimum size once more. Only a failed menu fails it.
core::Status setup_hook(shell::Application& app, const PathSlots& slots);

// An exit without a code becomes a close request for window "main"; one with a code, or one
// when window "main" is gone, passes.
void handle_run_event(shell::Application& app, shell::RunEvent& event);

}  // namespace quvo::app
