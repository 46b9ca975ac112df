#pragma once
// Helpers of the plugin commands: argument reading with messages naming the argument and the
// command, and the directories the scopes name.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "shell/arg_reader.h"
#include "shell/capability.h"
#include "shell/shell.h"

namespace quvo::shell::plugins {

// A required text argument; on failure the call is answered with the argument error.
std::optional<std::string> text_arg(Invocation& inv, const char* command, const char* key);
// True (and the call answered with the argument error) when the reader refused an argument.
bool refused(Invocation& inv, const ArgReader& args);
// The directory of a scope entry, as the path plugin also resolves it.
std::optional<std::filesystem::path> base_dir(const Application& app, config::PathBase base);
BaseDirs base_dirs(const Application& app);

// The canonical form of an absolute path argument inside the scope of the call's grants; on
// failure the call is answered with the scope error.
// also: paths allowed beside the scope (such as those a dialog of this run returned).
std::optional<std::filesystem::path> scoped_path(
    Invocation& inv, const char* operation, const std::string& path,
    const std::function<bool(const std::filesystem::path&)>& also = {});

// The program's own file, read once at first use (at start-up): once an update has replaced
// it, /proc/self/exe names the deleted old file, while restart must start the new one.
const std::optional<std::filesystem::path>& program_file();

}  // namespace quvo::shell::plugins
