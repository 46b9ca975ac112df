#pragma once
// The shell's plugins, in the order they are registered.
#include <vector>

#include "shell/shell.h"

namespace quvo::app {

// shell, dialog, fs, opener, process, updater, blocker. The first six bring their commands
// with the command bridge; the blocker brings its page script now.
std::vector<shell::Plugin> app_plugins();

}  // namespace quvo::app
