/*
 * Builds the error texts by joining the parts unchanged, so key "path", command "open" and reason
 * "missing" give: invalid args `path` for command `open`: missing
 */
#include "shell/command_errors.h"

namespace quvo::shell {

std::string command_not_found_message(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

std::string invalid_args_message(std::string_view command, std::string_view key,
                                 std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

}  // namespace quvo::shell
