/*
 * Maps whether the interface listens to holding or destroying the window.
 */
#include "shell/close_policy.h"

namespace quvo::shell {

CloseAction decide_close(bool interface_listens) {
  return interface_listens ? CloseAction::Hold : CloseAction::Destroy;
}

}  // namespace quvo::shell
