#include "app/run.h"

#include <cstdio>

#include "app/context.h"
#include "app/dispatch.h"
#include "app/generated.h"
#include "app/plugins.h"
#include "app/setup.h"

namespace quvo::app {
namespace {

constexpr int k_start_failure = 101;

}  // namespace

int run(const RunOptions& options) {
  shell::Builder builder;
  for (shell::Plugin& plugin : app_plugins()) builder.plugin(std::move(plugin));
  builder.setup([options](shell::Application& app) -> core::Status {
    if (auto status = setup_hook(app, store_path_slots()); !status) return status;
    if (options.after_setup) options.after_setup(app);
    return core::ok_status();
  });
  builder.command_dispatcher(options.dispatcher ? options.dispatcher : dispatch_command);

  auto context =
      build_context_on_thread(options.config ? *options.config : config::app_config(),
                              config::main_window_capability(), generated::interface_assets());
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
  const int code = app.value()->run(handle_run_event);
  // Every send still running is cancelled and its transfer ended at once: the process ends
  // now, not when the slowest send would have.
  stop_dispatch();
  return code;
}

}  // namespace quvo::app
