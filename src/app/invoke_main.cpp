// quvo-invoke COMMAND [JSON]: runs one native command through the application's dispatcher,
// without a window (a GLib main loop only), with the data-file paths fixed as the set-up hook
// fixes them. Prints the JSON answer on stdout and exits 0, or prints the error on stderr and
// exits 1 (2 for a usage error).
#include <glib.h>

#include <cstdio>
#include <string>

#include "app/data_paths.h"
#include "app/dispatcher.h"
#include "config/app_config.h"
#include "core/glib_ptr.h"
#include "core/json.h"
#include "shell/arg_reader.h"
#include "shell/command_errors.h"
#include "shell/data_dir.h"

namespace {

constexpr int k_failed = 1;
constexpr int k_usage = 2;

int usage() {
  std::fprintf(stderr,
               "usage: quvo-invoke COMMAND [JSON]\n"
               "  runs one native command with JSON as its argument object (none when left out)\n"
               "  and prints its JSON answer, or its error and a non-zero exit status\n");
  return k_usage;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quvo;
  if (argc < 2 || argc > 3) return usage();
  const std::string command = argv[1];
  core::Json args;  // null: no argument object at all
  if (argc == 3) {
    auto parsed = core::parse_json_strict(argv[2]);
    if (!parsed) {
      std::fprintf(stderr, "quvo-invoke: the arguments are not JSON: %s\n", parsed.error().c_str());
      return k_usage;
    }
    args = std::move(parsed.value());
  }

  const std::string identifier(config::app_config().identifier);
  const app::Backend backend = app::make_backend();
  app::fix_data_paths([&identifier] { return shell::app_data_dir(identifier); },
                      app::path_slots(backend));

  const core::GMainLoopPtr loop(g_main_loop_new(nullptr, FALSE));
  int status = k_failed;
  bool answered = false;
  {
    app::Dispatcher dispatcher(backend);
    const auto finish = [&](int code) {
      status = code;
      answered = true;
      g_main_loop_quit(loop.get());
    };
    shell::CommandReply reply{
        [&](const core::OrderedJson& value) {
          std::printf("%s\n", core::dump_compact(value).c_str());
          finish(0);
        },
        [&](const std::string& error) {
          std::fprintf(stderr, "%s\n", error.c_str());
          finish(k_failed);
        },
        // A task's answer is written out on its worker; the loop is ended from the main
        // thread, since a quit from here could come before the loop runs and be lost.
        [](const core::OrderedJson& value) { return core::dump_compact(value); },
        [&](const std::string& text) {
          std::fwrite(text.data(), 1, text.size(), stdout);
          std::fputc('\n', stdout);
          dispatcher.main_queue().post([&finish] { finish(0); });
        },
        // Channel messages go to stderr, one line each, in the order sent.
        [&dispatcher](const core::Json& arg) -> std::optional<shell::ChannelSender> {
          if (!arg.is_object() || !arg.contains(shell::k_channel_key)) return std::nullopt;
          const std::string id = core::dump_compact(arg[shell::k_channel_key]);
          core::MainQueue* queue = &dispatcher.main_queue();
          return [queue, id](const core::OrderedJson& message) {
            queue->post([id, text = core::dump_compact(message)] {
              std::fprintf(stderr, "channel %s: %s\n", id.c_str(), text.c_str());
            });
          };
        }};
    if (!dispatcher.dispatch(command, args, reply)) {
      std::fprintf(stderr, "%s\n", shell::command_not_found_message(command).c_str());
      answered = true;
    }
    // A quick command has answered already; a task answers through the loop.
    if (!answered) g_main_loop_run(loop.get());
  }
  std::fflush(stdout);
  return status;
}
