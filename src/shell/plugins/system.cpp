// shell, opener, process, window, app and event: opening addresses and files outside, the
// process's exit and restart, the window's close request, the application's identity and the
// page's events.
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "core/glib_ptr.h"
#include "shell/bridge.h"
#include "shell/command_errors.h"
#include "shell/plugins/common.h"
#include "shell/plugins/plugins.h"

namespace quvo::shell::plugins {
namespace fs = std::filesystem;
namespace {

// An address inside the opener's URL scope goes to the user's default program.
void open_address(Invocation& inv, const char* operation, const std::string& url) {
  if (!url_in_scope(inv.app.context().capability->url_scope, url))
    return inv.reply.reject(std::string(operation) + ": " + url +
                            " is not allowed (only http, https, mailto and tel addresses)");
  // open_external returns nothing and writes a failed launch to stderr, so the page is told of
  // success once the address has been handed over, even when no program opened it.
  inv.app.open_external(url);
  inv.reply.resolve(nullptr);
}

std::string file_uri(const fs::path& path) {
  const core::GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return uri ? uri.get() : "";
}

// What the D-Bus callback needs after reveal has returned. It holds its own copy of the launcher,
// so the callback needs no pointer to the Application.
struct FolderLaunch {
  std::string folder;
  std::function<void(const std::string&)> launch_file;
};

// org.freedesktop.FileManager1.ShowItems, else the folder opened with its default program.
void reveal(Application& app, const fs::path& item) {
  core::GErrorPtr error;
  const core::GObjectPtr<GDBusConnection> bus(
      g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  const std::string folder = file_uri(item.parent_path());
  // Without a session bus there is no file manager to ask, so the folder is opened at once and the
  // item itself is not pointed out.
  if (!bus) return app.desktop().launch_file(folder);
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", file_uri(item).c_str());
  // The call is asynchronous, so the main thread does not wait for the file manager, and it is
  // given up after 5000 ms. g_variant_new uses up the builder and the call takes over the floating
  // result, so neither is freed here.
  g_dbus_connection_call(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // Taking ownership first frees the launch data whether the call succeeded or failed.
        std::unique_ptr<FolderLaunch> launch(static_cast<FolderLaunch*>(data));
        core::GErrorPtr e;
        const core::GVariantPtr answer(
            g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, e.out()));
        // A null answer covers a missing file manager service, an error reply and the timeout
        // alike; the folder is opened instead.
        if (!answer) launch->launch_file(launch->folder);
      },
      new FolderLaunch{folder, app.desktop().launch_file});
}

// The window the call names ("label"), else the caller's own; nullptr once the call has been
// answered (a refused label, or no such window).
Window* target_window(Invocation& inv, const char* command) {
  ArgReader args(command, inv.args);
  const auto label = args.optional_text("label");
  // This has to come before the label is used: the outer value is dereferenced below without a
  // test. The inner value is empty when the call named no window, which selects the caller's own.
  if (refused(inv, args)) return nullptr;
  Window* window = *label ? inv.app.window(**label) : &inv.window;
  if (!window) inv.reply.reject("window not found");
  return window;
}

}  // namespace

Plugin shell_plugin() {
  Plugin p{"shell", {}, {}};
  p.commands["open"] = [](Invocation& inv) {
    const auto url = text_arg(inv, "open", "url");
    if (url) open_address(inv, "shell.open", *url);
  };
  return p;
}

Plugin opener_plugin() {
  Plugin p{"opener", {}, {}};
  p.commands["open_url"] = [](Invocation& inv) {
    const auto url = text_arg(inv, "open_url", "url");
    if (url) open_address(inv, "opener.open_url", *url);
  };
  p.commands["open_path"] = [](Invocation& inv) {
    const auto path = text_arg(inv, "open_path", "path");
    if (!path) return;
    const auto canonical = scoped_path(inv, "opener.open_path", *path);
    if (!canonical) return;
    // The check runs on the canonical path that will be opened, while the message quotes the path
    // as the page sent it. Nothing comes back from launch_file here, so a missing file has to be
    // caught first.
    if (!fs::exists(*canonical)) return inv.reply.reject("opener.open_path: no such file " + *path);
    inv.app.desktop().launch_file(file_uri(*canonical));
    inv.reply.resolve(nullptr);
  };
  p.commands["reveal_item_in_dir"] = [](Invocation& inv) {
    const auto path = text_arg(inv, "reveal_item_in_dir", "path");
    if (!path) return;
    const auto canonical = scoped_path(inv, "opener.reveal_item_in_dir", *path);
    if (!canonical) return;
    if (!fs::exists(*canonical))
      return inv.reply.reject("opener.reveal_item_in_dir: no such file " + *path);
    // reveal does not wait for the file manager, so the call resolves before it is known whether
    // the item was shown or the folder opened in its place.
    reveal(inv.app, *canonical);
    inv.reply.resolve(nullptr);
  };
  return p;
}

Plugin process_plugin() {
  Plugin p{"process", {}, {}};
  (void)program_file();  // pinned before anything can replace the file
  p.commands["exit"] = [](Invocation& inv) {
    ArgReader args("exit", inv.args);
    const auto code = args.optional_int("code");
    if (refused(inv, args)) return;
    const int value = code->value_or(0);
    inv.reply.resolve(nullptr);
    Application* app = &inv.app;
    // The exit is posted rather than run here because it can destroy the window, and with it the
    // bridge, whose page made this call. The reply is given before that.
    post_to_main([app, value] { app->request_exit(value); });
  };
  p.commands["restart"] = [](Invocation& inv) {
    const auto& exe = program_file();
    if (!exe) return inv.reply.reject("process.restart: the program's own file is unknown");
    // The new process gets the program's path alone, without the arguments this one was started
    // with. The const_cast only meets GLib's signature; g_spawn_async does not change the strings.
    gchar* argv[] = {const_cast<gchar*>(exe->c_str()), nullptr};
    core::GErrorPtr error;
    // The new copy is started before this one is asked to leave, so a failed spawn rejects the
    // call and leaves the running program as it was.
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                       error.out()))
      return inv.reply.reject(std::string("process.restart: ") +
                              core::error_message(error, "unknown error"));
    inv.reply.resolve(nullptr);
    Application* app = &inv.app;
    post_to_main([app] { app->request_exit(0); });
  };
  return p;
}

Plugin window_plugin() {
  Plugin p{"window", {}, {}};
  // The same request as the close button: the page hears "quvo://close-requested" and may
  // keep the window; without a listener the window goes.
  p.commands["close"] = [](Invocation& inv) {
    Window* window = target_window(inv, "close");
    if (!window) return;
    inv.reply.resolve(nullptr);
    // The task keeps the label, not the Window pointer: the window may be gone by the time the
    // task runs, and the lookup then yields nullptr.
    const std::string label = window->label();
    Application* app = &inv.app;
    post_to_main([app, label] {
      if (Window* w = app->window(label)) w->request_close();
    });
  };
  p.commands["is_focused"] = [](Invocation& inv) {
    Window* window = target_window(inv, "is_focused");
    if (!window) return;
    // The comparison turns GTK's integer gboolean into a bool, so the page receives true or false
    // and not a number.
    inv.reply.resolve(gtk_window_is_active(window->gtk_window()) == TRUE);
  };
  p.commands["title"] = [](Invocation& inv) {
    Window* window = target_window(inv, "title");
    if (!window) return;
    const char* title = gtk_window_get_title(window->gtk_window());
    inv.reply.resolve(title ? title : "");
  };
  return p;
}

Plugin app_plugin() {
  Plugin p{"app", {}, {}};
  p.commands["version"] = [](Invocation& inv) {
    inv.reply.resolve(std::string(inv.app.config().version));
  };
  p.commands["name"] = [](Invocation& inv) {
    inv.reply.resolve(std::string(inv.app.config().product_name));
  };
  p.commands["identifier"] = [](Invocation& inv) {
    inv.reply.resolve(std::string(inv.app.config().identifier));
  };
  return p;
}

Plugin event_plugin() {
  Plugin p{"event", {}, {}};
  p.commands["listen"] = [](Invocation& inv) {
    const auto event = text_arg(inv, "listen", "event");
    if (!event) return;
    ArgReader args("listen", inv.args);
    const auto handler = args.count("handler");
    if (refused(inv, args)) return;
    // The listener is registered before the reply, so an event sent as soon as the page's call
    // settles already finds it.
    inv.window.bridge().add_page_listener(*event, *handler);
    // The page's handler number doubles as the event id: handler 7 resolves to 7, and unlisten
    // takes 7 back as "eventId".
    inv.reply.resolve(*handler);
  };
  p.commands["unlisten"] = [](Invocation& inv) {
    const auto event = text_arg(inv, "unlisten", "event");
    if (!event) return;
    ArgReader args("unlisten", inv.args);
    const auto id = args.count("eventId");
    if (refused(inv, args)) return;
    inv.window.bridge().remove_page_listener(*event, *id);
    inv.reply.resolve(nullptr);
  };
  p.commands["emit"] = [](Invocation& inv) {
    const auto event = text_arg(inv, "emit", "event");
    if (!event) return;
    ArgReader args("emit", inv.args);
    const auto payload = args.any("payload");
    if (refused(inv, args)) return;
    inv.reply.resolve(nullptr);
    inv.window.bridge().page_emitted(*event, *payload);
  };
  return p;
}

}  // namespace quvo::shell::plugins
