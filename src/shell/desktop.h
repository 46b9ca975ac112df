#pragma once
// What the shell asks of the desktop: the open, save and message dialogs, an address opened in
// the user's default program, and a file handed to its default program. The application runs
// with the GTK ones (gtk_desktop()); a test driver builds its own around them.
//
// Main thread only; every `done` runs once, on the main thread.
#include <functional>
#include <string>
#include <vector>

#include "core/json.h"

namespace quvo::shell {

class Window;

// An open or save dialog, as the page asked for it.
struct FileDialog {
  bool save = false;
  std::string title;
  std::string default_path;
  bool directory = false;
  bool multiple = false;
  core::Json filters = core::Json::array();  // [{"name", "extensions": [...]}, ...]
};

// A message box: kind "info" (else), "warning" or "error"; buttons "Ok" (else), "YesNo" or
// "OkCancel".
struct MessageBox {
  std::string message;
  std::string kind;
  std::string buttons;
  std::string title;
};

struct Desktop {
  // done gets the chosen paths, none when the dialog was dismissed.
  std::function<void(Window& parent, const FileDialog& dialog,
                     std::function<void(std::vector<std::string> paths)> done)>
      choose_files;
  // done gets whether OK or Yes was chosen.
  std::function<void(Window& parent, const MessageBox& box, std::function<void(bool yes)> done)>
      show_message;
  // An http, https, mailto or tel address, already checked; parent may be nullptr.
  std::function<void(Window* parent, const std::string& uri)> open_uri;
  // A file: address, never through a shell.
  std::function<void(const std::string& uri)> launch_file;
};

Desktop gtk_desktop();

}  // namespace quvo::shell
