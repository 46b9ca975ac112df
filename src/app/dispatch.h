#pragma once
// The dispatcher as the shell calls it for every command that is not a plugin's.
#include "app/dispatcher.h"
#include "shell/shell.h"

namespace quvo::app {

// Forwards to dispatcher (which must outlive the application); a name it does not handle is
// answered with the shell's not-found error.
shell::CommandDispatcher shell_command_dispatcher(Dispatcher& dispatcher);

}  // namespace quvo::app
