#pragma once
// The application's own commands, named by the page.
#include "shell/shell.h"

namespace quvo::app {

// The shell's command dispatcher: forwards to the application's Dispatcher (created on the
// first call; main thread only). A name it does not handle is answered with the shell's
// not-found error.
void dispatch_command(shell::Application& app, const std::string& command, const core::Json& args,
                      shell::CommandReply reply);

// Stops that dispatcher's worker pool and waits for the tasks that still run; a task command
// after it fails. run() calls it once the loop has ended.
void stop_dispatch();

}  // namespace quvo::app
