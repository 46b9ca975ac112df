#pragma once
// The application's own commands, named by the page.
#include "shell/shell.h"

namespace quvo::app {

void dispatch_command(shell::Application& app, const std::string& command, const core::Json& args,
                      shell::CommandReply reply);

}  // namespace quvo::app
