#include "app/setup.h"

#include "app/data_paths.h"
#include "shell/exit_policy.h"
#include "shell/menu_model.h"

namespace quvo::app {

core::Status setup_hook(shell::Application& app, const PathSlots& slots) {
  fix_data_paths([&app] { return app.app_data_dir(); }, slots);

  if (auto status = app.set_menu(shell::application_menu(app.config().product_name)); !status)
    return status;

  if (shell::Window* main = app.window("main")) (void)main->set_min_size(1280, 800);
  return core::ok_status();
}

void handle_run_event(shell::Application& app, shell::RunEvent& event) {
  if (event.kind() != shell::RunEventKind::ExitRequested) return;
  shell::Window* main = app.window("main");
  const shell::ExitDecision decision = shell::decide_exit(event.exit_code(), main != nullptr);
  if (decision.action == shell::ExitAction::PreventAndCloseMain && main) {
    event.prevent_exit();
    main->request_close();
  }
}

}  // namespace quvo::app
