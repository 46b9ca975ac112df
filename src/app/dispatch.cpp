#include "app/dispatch.h"

#include <utility>

namespace quvo::app {

shell::CommandDispatcher shell_command_dispatcher(Dispatcher& dispatcher) {
  return [&dispatcher](shell::Application&, const std::string& command, const core::Json& args,
                       shell::CommandReply reply) {
    return dispatcher.dispatch(command, args,
                               Reply{std::move(reply.resolve), std::move(reply.reject)});
  };
}

}  // namespace quvo::app
