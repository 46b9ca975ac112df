#include "app/dispatch.h"

#include <utility>

#include "shell/command_errors.h"

namespace quvo::app {

shell::CommandDispatcher shell_command_dispatcher(Dispatcher& dispatcher) {
  return [&dispatcher](shell::Application&, const std::string& command, const core::Json& args,
                       shell::CommandReply reply) {
    auto reject = reply.reject;
    if (!dispatcher.dispatch(command, args,
                             Reply{std::move(reply.resolve), std::move(reply.reject)}))
      reject(shell::command_not_found_message(command));
  };
}

}  // namespace quvo::app
