#pragma once
// What happens to a request to end the application or to close a window. Kept apart from
// GTK so every road is tested without a display.
#include <optional>

namespace quvo::shell {

enum class ExitAction {
  Exit,                // end the loop with the given code
  PreventAndCloseMain  // hold the exit; ask window "main" to close (the interface decides)
};

struct ExitDecision {
  ExitAction action;
  int code = 0;
};

// An exit with a code always passes. One without a code becomes a close request for window
// "main"; when that window is gone there is nothing left to ask, so it passes with code 0
// rather than leaving a process without a window.
ExitDecision decide_exit(std::optional<int> code, bool main_window_exists);

enum class CloseAction {
  Hold,    // the interface listens: it gets the close-requested event and decides
  Destroy  // nobody listens: the window goes
};

CloseAction decide_close(bool interface_listens);

}  // namespace quvo::shell
