#pragma once
// The shell's plugins, in the order they are registered.
#include <vector>

#include "shell/shell.h"

namespace quvo::app {

// shell, dialog, fs, opener, process, updater, blocker, then the shell's own sets (window,
// path, app, event, webview) and secrets.
std::vector<shell::Plugin> app_plugins();

}  // namespace quvo::app
