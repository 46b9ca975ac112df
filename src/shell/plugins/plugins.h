#pragma once
// The shell's plugins: each the small layer that the interface's wrappers expect. Commands are
// reached as "plugin:<name>|<command>" once the capability allows them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/capability.h"
#include "shell/shell.h"

namespace quvo::shell::plugins {

// Shared by the dialog, webview and fs plugins: the paths this run handed to the page.
struct FileState {
  PathGrants grants;
};

Plugin shell_plugin();
Plugin dialog_plugin(std::shared_ptr<FileState> state);
Plugin fs_plugin(std::shared_ptr<FileState> state);
Plugin opener_plugin();
Plugin process_plugin();
// The signed self-update (check, download_and_install), from the build's updater settings.
Plugin updater_plugin();
Plugin window_plugin();
Plugin path_plugin();
Plugin app_plugin();
Plugin event_plugin();
Plugin webview_plugin(std::shared_ptr<FileState> state);
// The credential store, for the given secret names only.
Plugin secrets_plugin(std::vector<std::string> names);

// The event the webview plugin sends for file drags: {"type": "enter"|"over"|"drop"|"leave",
// "paths": [...], "position": {"x", "y"}}.
inline constexpr std::string_view k_drag_drop_event = "quvo://drag-drop";

// What the GTK drag signals on the web view produce.
enum class DragStep { Enter, Over, Drop, Leave };
void deliver_drag(Window& window, DragStep step, const std::vector<std::string>& uris, int x,
                  int y);

}  // namespace quvo::shell::plugins
