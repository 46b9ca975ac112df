// The application of the shell: building it from the generated context and the plugins, its
// life from the ready loop to the exit code, its windows and the web context they share.
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/glib_ptr.h"
#include "core/private_files.h"
#include "shell/asset_scheme.h"
#include "shell/data_dir.h"
#include "shell/navigation.h"
#include "shell/service_trust.h"
#include "shell/shell.h"

namespace quvo::shell {
namespace fs = std::filesystem;

Builder& Builder::plugin(Plugin plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::command_dispatcher(CommandDispatcher dispatcher) {
  dispatcher_ = std::move(dispatcher);
  return *this;
}

Builder& Builder::desktop(Desktop desktop) {
  desktop_ = std::move(desktop);
  return *this;
}

core::Result<std::unique_ptr<Application>> Builder::build(GeneratedContext context) {
  if (!context.config || !context.capability || !context.assets)
    return core::Error{"the generated context is incomplete"};
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return core::Error{std::string("cannot open a display (DISPLAY=") +
                       (display ? display : "unset") + ")"};
  }
  std::unique_ptr<Application> app(new Application(context, std::move(plugins_), std::move(setup_),
                                                   std::move(dispatcher_), std::move(desktop_)));
  if (auto status = app->init_web_context(); !status) return core::Error{status.error()};
  for (const Plugin& plugin : app->plugins()) {
    if (!plugin.init) continue;
    if (auto status = plugin.init(*app); !status)
      return core::Error{"plugin " + plugin.name + ": " + status.error()};
  }
  return app;
}

Application::Application(GeneratedContext context, std::vector<Plugin> plugins, SetupHook setup,
                         CommandDispatcher dispatcher, Desktop desktop)
    : context_(context),
      plugins_(std::move(plugins)),
      setup_(std::move(setup)),
      dispatcher_(std::move(dispatcher)),
      desktop_(std::move(desktop)) {}

Application::~Application() {
  for (guint id : signal_sources_) g_source_remove(id);
  g_idle_remove_by_data(this);
  // The windows go before the menu, the actions and the web context they use.
  windows_.clear();
  closed_windows_.clear();
}

std::optional<fs::path> Application::app_data_dir() const {
  return shell::app_data_dir(config().identifier);
}

core::Status Application::init_web_context() {
  // The web view's storage lives under the data directory so local storage survives a
  // restart; without one it goes to the private temporary directory.
  std::optional<fs::path> base = app_data_dir();
  fs::path webview_dir;
  if (base) {
    webview_dir = *base / "webview";
  } else if (auto temp = core::private_temp_dir()) {
    webview_dir = *temp / "quvo-webview";
  } else {
    return core::Error{"no directory for the web view's data"};
  }
  if (auto made = core::ensure_private_dir(webview_dir); !made)
    return core::Error{"cannot create " + webview_dir.string() + ": " + made.error()};
  const fs::path data = webview_dir / "data";
  const fs::path cache = webview_dir / "cache";
  const core::GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  web_context_.reset(webkit_web_context_new_with_website_data_manager(manager.get()));
  // One page from the program's own files and no navigation: the browser's memory cache of
  // resources no longer in use and its back-forward cache hold memory for nothing.
  webkit_web_context_set_cache_model(web_context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  scheme_content_ = SchemeContent{context_.assets, &kept_answers_};
  register_asset_scheme(web_context_.get(), scheme_content_);
  allow_service_certificates(web_context_.get());
  return core::ok_status();
}

Window* Application::window(std::string_view label) {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

int Application::run(RunEventHandler handler) {
  run_handler_ = std::move(handler);
  loop_.reset(g_main_loop_new(nullptr, FALSE));
  auto on_signal = [](gpointer self) -> gboolean {
    // Stored as 128 + signal number, the usual code of a process ended by a signal.
    static_cast<Application*>(self)->request_exit(128 + SIGTERM);
    return G_SOURCE_CONTINUE;
  };
  auto on_interrupt = [](gpointer self) -> gboolean {
    static_cast<Application*>(self)->request_exit(128 + SIGINT);
    return G_SOURCE_CONTINUE;
  };
  signal_sources_.push_back(g_unix_signal_add(SIGTERM, on_signal, this));
  signal_sources_.push_back(g_unix_signal_add(SIGINT, on_interrupt, this));
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer self) -> gboolean {
        static_cast<Application*>(self)->start();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  g_main_loop_run(loop_.get());
  return exit_code_;
}

void Application::start() {
  for (const config::WindowConfig& wc : config().windows) {
    std::unique_ptr<Window> w(new Window(*this, wc));
    windows_.emplace(std::string(wc.label), std::move(w));
  }
  if (setup_) {
    if (auto status = setup_(*this); !status) {
      std::fprintf(stderr, "quvo: the set-up of the application failed: %s\n",
                   status.error().c_str());
      finish(101);
      return;
    }
  }
  RunEvent ready(RunEventKind::Ready, std::nullopt);
  if (run_handler_) run_handler_(*this, ready);
}

void Application::request_exit(std::optional<int> code) {
  if (finishing_) return;
  RunEvent event(RunEventKind::ExitRequested, code);
  if (run_handler_) run_handler_(*this, event);
  if (!event.exit_prevented()) finish(code.value_or(0));
}

void Application::finish(int code) {
  if (finishing_) return;
  finishing_ = true;
  exit_code_ = code;
  // Closing the web views first lets WebKit write out what the page stored.
  std::vector<Window*> open;
  for (auto& [label, w] : windows_) open.push_back(w.get());
  for (Window* w : open) w->destroy();
  windows_.clear();
  if (loop_) g_main_loop_quit(loop_.get());
}

void Application::window_destroyed(const std::string& label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  // The Window object outlives its own destroy signal; it goes once GTK is done with it.
  if (closed_windows_.empty()) {
    g_idle_add(
        [](gpointer self) -> gboolean {
          static_cast<Application*>(self)->closed_windows_.clear();
          return G_SOURCE_REMOVE;
        },
        this);
  }
  closed_windows_.push_back(std::move(it->second));
  windows_.erase(it);
  // With the last window gone the loop asks to end, without a code.
  if (windows_.empty() && !finishing_) request_exit(std::nullopt);
}

void Application::open_external(const std::string& uri) {
  if (!opens_externally(uri)) return;
  desktop_.open_uri(active_window(), without_attachments(uri));
}

Window* Application::active_window() {
  Window* any = nullptr;
  for (auto& [label, w] : windows_) {
    if (gtk_window_is_active(w->gtk_window())) return w.get();
    if (!any) any = w.get();
  }
  return any;
}

}  // namespace quvo::shell
