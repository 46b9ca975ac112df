#pragma once
// The dispatcher as the shell calls it for every command that is not a plugin's.
#include "app/dispatcher.h"
#include "shell/shell.h"

namespace quvo::app {

// Forwards to dispatcher (which must outlive the application). The shell answers its
// not-found error when this returns false.
shell::CommandDispatcher shell_command_dispatcher(Dispatcher& dispatcher);

}  // namespace quvo::app
