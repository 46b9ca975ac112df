// fs, dialog and path: text files within the scopes (read and written off the main thread),
// the file and message dialogs of the desktop, and the directories the interface may ask for.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/glib_ptr.h"
#include "core/private_files.h"
#include "core/serial_executor.h"
#include "shell/command_errors.h"
#include "shell/desktop.h"
#include "shell/plugins/common.h"
#include "shell/plugins/plugins.h"

namespace quvo::shell::plugins {
namespace fs = std::filesystem;
namespace {

// The text files' reads and writes, off the main thread and in the order they were asked for
// (the checks of scope and grants stay on the main thread). Never destroyed: a reply may still
// be on its way when the loop ends.
core::SerialExecutor& file_lane() {
  static auto* lane = new core::SerialExecutor;  // NOLINT(cppcoreguidelines-owning-memory)
  return *lane;
}

std::string system_error(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + core::os_error_text(errno);
}

// Never through a symbolic link: the path is canonical, and the reader refuses a link put in
// its place since; a FIFO or a device there is refused rather than waited on.
core::Result<std::string> read_text(const fs::path& path) {
  auto text = core::read_file(path);
  if (!text) return core::Error{"cannot read " + path.string() + ": " + text.error()};
  return text;
}

core::Status write_text(const fs::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return core::Error{system_error("cannot write", path)};
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const auto error = system_error("cannot write", path);
      ::close(fd);
      return core::Error{error};
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return core::Error{system_error("cannot write", path)};
  return core::ok_status();
}

// What the open and save dialogs take, read as every command reads its arguments.
std::optional<FileDialog> read_dialog_options(Invocation& inv, bool save) {
  const char* command = save ? "save" : "open";
  ArgReader args(command, inv.args);
  auto title = args.optional_text("title");
  auto default_path = args.optional_text("defaultPath");
  const auto directory = args.optional_boolean("directory");
  const auto multiple = args.optional_boolean("multiple");
  auto filters = args.optional_list("filters");
  if (refused(inv, args)) return std::nullopt;
  FileDialog out;
  out.save = save;
  out.title = title->value_or("");
  out.default_path = default_path->value_or("");
  out.directory = directory->value_or(false);
  out.multiple = multiple->value_or(false);
  if (*filters) out.filters = std::move(**filters);
  return out;
}

// The answer of an open or save dialog: null, one path, or (open with multiple) a list.
core::Json dialog_answer(const std::vector<std::string>& paths, bool list) {
  if (paths.empty()) return nullptr;
  if (!list) return paths.front();
  return core::Json(paths);
}

void file_dialog(Invocation& inv, bool save, const std::shared_ptr<FileState>& state) {
  auto options = read_dialog_options(inv, save);
  if (!options) return;
  const bool list = !save && options->multiple;
  auto finish = [reply = inv.reply, state, save, list](std::vector<std::string> paths) {
    for (const auto& p : paths) {
      if (save) {
        state->grants.allow_write(p);
      } else {
        state->grants.allow_read(p);
      }
    }
    reply.resolve(dialog_answer(paths, list));
  };
  inv.app.desktop().choose_files(inv.window, *options, std::move(finish));
}

}  // namespace

Plugin fs_plugin(std::shared_ptr<FileState> state) {
  Plugin p{"fs", {}, {}};
  p.commands["read_text_file"] = [state](Invocation& inv) {
    const auto path = text_arg(inv, "read_text_file", "path");
    if (!path) return;
    const auto canonical = scoped_path(inv, "fs.read_text_file", *path, [&](const fs::path& c) {
      return state->grants.may_read(c);
    });
    if (!canonical) return;
    file_lane().submit([reply = inv.reply, file = *canonical] {
      auto text = read_text(file);
      if (!text) return reply.reject(text.error());
      reply.resolve(text.value());
    });
  };
  p.commands["write_text_file"] = [state](Invocation& inv) {
    const auto path = text_arg(inv, "write_text_file", "path");
    if (!path) return;
    const auto contents = text_arg(inv, "write_text_file", "contents");
    if (!contents) return;
    const auto canonical = scoped_path(inv, "fs.write_text_file", *path);
    if (!canonical) return;
    if (!state->grants.may_write(*canonical))
      return inv.reply.reject("fs.write_text_file: forbidden path: " + *path +
                              " was not chosen in a save dialog");
    file_lane().submit([reply = inv.reply, file = *canonical, text = std::move(*contents)] {
      if (auto status = write_text(file, text); !status) return reply.reject(status.error());
      reply.resolve(nullptr);
    });
  };
  return p;
}

Plugin dialog_plugin(std::shared_ptr<FileState> state) {
  Plugin p{"dialog", {}, {}};
  p.commands["open"] = [state](Invocation& inv) { file_dialog(inv, false, state); };
  p.commands["save"] = [state](Invocation& inv) { file_dialog(inv, true, state); };
  // Also ask (buttons "YesNo") and confirm (buttons "OkCancel"): the answer is whether Yes or
  // OK was chosen.
  p.commands["message"] = [](Invocation& inv) {
    ArgReader args("message", inv.args);
    auto message = args.text("message");
    auto kind = args.optional_text("kind");
    auto buttons = args.optional_text("buttons");
    auto title = args.optional_text("title");
    if (refused(inv, args)) return;
    const MessageBox box{std::move(*message), kind->value_or(""), buttons->value_or(""),
                         title->value_or("")};
    inv.app.desktop().show_message(inv.window, box,
                                   [reply = inv.reply](bool yes) { reply.resolve(yes); });
  };
  return p;
}

Plugin path_plugin() {
  Plugin p{"path", {}, {}};
  p.commands["resolve_directory"] = [](Invocation& inv) {
    static const std::pair<const char*, config::PathBase> k_names[] = {
        {"home", config::PathBase::Home},         {"download", config::PathBase::Download},
        {"document", config::PathBase::Document}, {"desktop", config::PathBase::Desktop},
        {"appData", config::PathBase::AppData},   {"appLocalData", config::PathBase::AppLocalData},
        {"temp", config::PathBase::Temp}};
    const auto name = text_arg(inv, "resolve_directory", "directory");
    if (!name) return;
    for (const auto& [key, base] : k_names) {
      if (*name != key) continue;
      const auto dir = base_dir(inv.app, base);
      if (!dir) return inv.reply.reject("the " + *name + " directory cannot be resolved here");
      return inv.reply.resolve(dir->string());
    }
    inv.reply.reject("unknown directory " + *name);
  };
  p.commands["dirname"] = [](Invocation& inv) {
    const auto path = text_arg(inv, "dirname", "path");
    if (!path) return;
    std::string trimmed = *path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const std::size_t cut = trimmed.rfind('/');
    if (cut == std::string::npos) return inv.reply.resolve(".");
    inv.reply.resolve(cut == 0 ? "/" : trimmed.substr(0, cut));
  };
  p.commands["basename"] = [](Invocation& inv) {
    const auto path = text_arg(inv, "basename", "path");
    if (!path) return;
    inv.reply.resolve(fs::path(*path).filename().string());
  };
  p.commands["join"] = [](Invocation& inv) {
    ArgReader args("join", inv.args);
    const auto parts = args.text_list("paths");
    if (refused(inv, args)) return;
    fs::path joined;
    for (const auto& part : *parts) joined /= part;
    inv.reply.resolve(joined.lexically_normal().string());
  };
  return p;
}

}  // namespace quvo::shell::plugins
