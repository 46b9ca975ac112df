/*
 * Common ground for the plugin commands: reading arguments, resolving base directories and
 * checking paths against the grants. The helpers that take an Invocation reject the call
 * themselves when they fail, so a command then just returns without replying again. The directory
 * helpers report failure as an empty optional and leave the answer to their caller.
 */
#include "shell/plugins/common.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <utility>

#include "core/glib_ptr.h"
#include "core/private_files.h"
#include "shell/command_errors.h"

namespace quvo::shell::plugins {
namespace fs = std::filesystem;
namespace {

// GLib may know no such directory, in which case the fallback name is put under home: "/home/x"
// and "Downloads" give "/home/x/Downloads". Relative paths are refused in both places.
std::optional<fs::path> special_dir(GUserDirectory which, const char* fallback) {
  if (const char* dir = g_get_user_special_dir(which); dir && *dir == '/') return fs::path(dir);
  const char* home = g_get_home_dir();
  if (!home || *home != '/') return std::nullopt;
  return fs::path(home) / fallback;
}

}  // namespace

std::optional<std::string> text_arg(Invocation& inv, const char* command, const char* key) {
  ArgReader args(command, inv.args);
  auto value = args.text(key);
  if (!args.ok()) inv.reply.reject(args.error());
  return value;
}

// For a reader that several arguments went through: callers dereference the values only after this
// returns false.
bool refused(Invocation& inv, const ArgReader& args) {
  if (args.ok()) return false;
  inv.reply.reject(args.error());
  return true;
}

std::optional<fs::path> base_dir(const Application& app, config::PathBase base) {
  switch (base) {
    case config::PathBase::Home: {
      const char* home = g_get_home_dir();
      if (!home || *home != '/') return std::nullopt;
      return fs::path(home);
    }
    case config::PathBase::Download:
      return special_dir(G_USER_DIRECTORY_DOWNLOAD, "Downloads");
    case config::PathBase::Document:
      return special_dir(G_USER_DIRECTORY_DOCUMENTS, "Documents");
    case config::PathBase::Desktop:
      return special_dir(G_USER_DIRECTORY_DESKTOP, "Desktop");
    case config::PathBase::AppLocalData:
    case config::PathBase::AppData:
      return app.app_data_dir();
    case config::PathBase::Temp:
      return core::private_temp_dir();
  }
  return std::nullopt;
}

// The returned function holds a reference to app and must not outlive it.
BaseDirs base_dirs(const Application& app) {
  return [&app](config::PathBase base) { return base_dir(app, base); };
}

std::optional<fs::path> scoped_path(Invocation& inv, const char* operation, const std::string& path,
                                    const std::function<bool(const fs::path&)>& also) {
  // The checks see the canonical form and callers get that same form back; the messages quote the
  // path as the page wrote it.
  const auto canonical = canonical_path(fs::path(path));
  if (!canonical) {
    inv.reply.reject(std::string(operation) + ": the path must be absolute: " + path);
    return std::nullopt;
  }
  // The extra rule is asked only when the scope does not cover the path, so it can widen the scope
  // but not narrow it.
  if (path_in_scope(inv.grants, *canonical, base_dirs(inv.app)) || (also && also(*canonical)))
    return canonical;
  inv.reply.reject(std::string(operation) + ": forbidden path: " + path +
                   " is outside the allowed directories");
  return std::nullopt;
}

const std::optional<fs::path>& program_file() {
  // The static runs the lambda once; a failed read is kept as well and not tried again.
  static const std::optional<fs::path> file = []() -> std::optional<fs::path> {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::nullopt;
    return fs::path(std::string(buffer, static_cast<std::size_t>(n)));
  }();
  return file;
}

}  // namespace quvo::shell::plugins
