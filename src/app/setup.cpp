/*
 * Prepares the application before its loop runs, then answers its exit requests. Data paths are
 * fixed first, so they are in place even when installing the menu fails and ends the set-up.
 */
#include "app/setup.h"

#include "app/app_policy.h"
#include "app/data_paths.h"

namespace quvo::app {

core::Status setup_hook(shell::Application& app, const PathSlots& slots) {
  fix_data_paths([&app] { return app.app_data_dir(); }, slots);

  if (auto status = app.set_menu(application_menu(app.config().product_name)); !status)
    return status;

  // A missing window or a refused size is ignored and does not stop the start.
  if (shell::Window* main = app.window(k_main_window)) (void)main->set_min_size(1280, 800);
  return core::ok_status();
}

void handle_run_event(shell::Application& app, shell::RunEvent& event) {
  if (event.kind() != shell::RunEventKind::ExitRequested) return;
  shell::Window* main = app.window(k_main_window);
  const ExitDecision decision = decide_exit(event.exit_code(), main != nullptr);
  if (decision.action == ExitAction::PreventAndCloseMain && main) {
    event.prevent_exit();
    main->request_close();
  }
}

}  // namespace quvo::app
