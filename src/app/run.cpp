#include "app/run.h"

#include <cstdio>

#include "app/context.h"
#include "app/dispatch.h"
#include "app/generated.h"
#include "app/plugins.h"
#include "app/setup.h"
#include "request_log/request_log.h"
#include "response_display/response_display.h"

namespace quvo::app {
namespace {

constexpr int k_start_failure = 101;

PathSlots store_slots() {
  // Each slot keeps the first path it is given.
  return PathSlots{
      [](std::filesystem::path p) { (void)request_log::set_log_path(std::move(p)); },
      [](std::filesystem::path p) { (void)response_display::set_store_path(std::move(p)); }};
}

}  // namespace

int run(const RunOptions& options) {
  shell::Builder builder;
  for (shell::Plugin& plugin : app_plugins()) builder.plugin(std::move(plugin));
  builder.setup([options](shell::Application& app) -> core::Status {
    if (auto status = setup_hook(app, store_slots()); !status) return status;
    if (options.after_setup) options.after_setup(app);
    return core::ok_status();
  });
  builder.command_dispatcher(options.dispatcher ? options.dispatcher : dispatch_command);

  auto context = build_context_on_thread(config::app_config(), config::main_window_capability(),
                                         generated::interface_assets());
  if (!context) {
    std::fprintf(stderr, "quvo: %s\n", context.error().c_str());
    return k_start_failure;
  }
  auto app = builder.build(context.value());
  if (!app) {
    std::fprintf(stderr, "quvo: an error occurred while running the application: %s\n",
                 app.error().c_str());
    return k_start_failure;
  }
  return app.value()->run(handle_run_event);
}

}  // namespace quvo::app
