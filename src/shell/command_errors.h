#pragma once
// The shell's two errors for a command call, as the page receives them (one text each):
//   command NAME not found
//   invalid args `KEY` for command `NAME`: REASON
// Display-free, so the tool that runs commands without a window says exactly the same.
#include <string>
#include <string_view>

namespace quvo::shell {

std::string command_not_found_message(std::string_view command);

std::string invalid_args_message(std::string_view command, std::string_view key,
                                 std::string_view reason);

}  // namespace quvo::shell
