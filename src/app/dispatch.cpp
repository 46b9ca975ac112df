#include "app/dispatch.h"

namespace quvo::app {

void dispatch_command(shell::Application&, const std::string& command, const core::Json&,
                      shell::CommandReply reply) {
  reply.reject("command " + command + " not found");
}

}  // namespace quvo::app
