/*
 * Two pure decisions without shared state. A given exit code outranks the window check, so even an
 * explicit 0 passes.
 */
#include "shell/exit_policy.h"

namespace quvo::shell {

ExitDecision decide_exit(std::optional<int> code, bool main_window_exists) {
  if (code) return {ExitAction::Exit, *code};
  if (main_window_exists) return {ExitAction::PreventAndCloseMain, 0};
  return {ExitAction::Exit, 0};
}

CloseAction decide_close(bool interface_listens) {
  return interface_listens ? CloseAction::Hold : CloseAction::Destroy;
}

}  // namespace quvo::shell
