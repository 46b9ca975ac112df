#pragma once
// What happens to a request to close a window. Kept apart from GTK so both roads are tested
// without a display.
namespace quvo::shell {

enum class CloseAction {
  Hold,    // the interface listens: it gets the close-requested event and decides
  Destroy  // nobody listens: the window goes
};

CloseAction decide_close(bool interface_listens);

}  // namespace quvo::shell
