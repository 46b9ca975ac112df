#include "app/run.h"

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "app/context_builder.h"
#include "app/dispatcher.h"
#include "app/generated.h"
#include "app/plugin_list.h"
#include "app/setup.h"
#include "app/storage_events.h"
#include "shell/command_errors.h"

namespace quvo::app {
namespace {

constexpr int k_start_failure = 101;

// The application's command dispatcher over the backend. The Dispatcher is made at the first
// command (main thread) and never destroyed: a reply still held by a page or a task must not
// outlive it.
class AppCommands {
 public:
  explicit AppCommands(Backend backend) : backend_(std::move(backend)) {}

  void dispatch(const std::string& command, const core::Json& args, shell::CommandReply reply) {
    if (!dispatcher_)
      dispatcher_ = new Dispatcher(backend_);  // NOLINT(cppcoreguidelines-owning-memory)
    auto reject = reply.reject;
    if (!dispatcher_->dispatch(command, args, std::move(reply)))
      reject(shell::command_not_found_message(command));
  }

  // Every send still running is cancelled and its transfer ended at once.
  void stop() {
    if (dispatcher_) dispatcher_->stop();
  }

 private:
  Backend backend_;
  Dispatcher* dispatcher_ = nullptr;
};

}  // namespace

int run(const RunOptions& options) {
  // Every thread of ours that allocates would get a malloc arena of its own, most of it idle;
  // two serve the few workers and the network thread.
  mallopt(M_ARENA_MAX, 2);
  const Backend backend = make_backend();
  auto storage_events = std::make_shared<StorageEventTarget>();
  relay_log_outcomes(*backend.log, storage_events);
  auto commands = std::make_shared<AppCommands>(backend);
  shell::CommandDispatcher dispatcher = [commands](shell::Application&, const std::string& command,
                                                   const core::Json& args,
                                                   shell::CommandReply reply) {
    commands->dispatch(command, args, std::move(reply));
  };

  shell::Builder builder;
  for (shell::Plugin& plugin : app_plugins()) builder.plugin(std::move(plugin));
  builder.setup([options, backend, storage_events](shell::Application& app) -> core::Status {
    storage_events->app = &app;
    if (auto status = setup_hook(app, path_slots(backend)); !status) return status;
    if (options.after_setup) options.after_setup(app, backend);
    return core::ok_status();
  });
  builder.command_dispatcher(options.wrap_dispatcher ? options.wrap_dispatcher(dispatcher)
                                                     : dispatcher);
  if (options.desktop) builder.desktop(*options.desktop);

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
  storage_events->app = nullptr;
  // The process ends now, not when the slowest send would have.
  commands->stop();
  return code;
}

}  // namespace quvo::app
