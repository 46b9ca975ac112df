#pragma once
// The desktop shell over GTK 3 and WebKitGTK 4.1: an application built from the generated
// context and a list of plugins, its windows with their web views, the stored-interface
// scheme quvo://localhost/, the application menu and the run events of the loop.
//
// Everything here runs on the GTK main thread.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "core/glib_ptr.h"
#include "core/json.h"
#include "core/result.h"
#include "shell/asset_scheme.h"
#include "shell/asset_store.h"
#include "shell/command_reply.h"
#include "shell/desktop.h"
#include "shell/menu_model.h"
#include "shell/shell_context.h"

namespace quvo::shell {

class Application;
class Bridge;
class Window;
struct Invocation;

// A script added to every page of every window at document start.
struct PageScript {
  std::string source;
  bool all_frames = true;
  std::vector<std::string> allow_list;  // URI patterns such as "quvo://localhost/*"; empty: all
};

// A plugin command, called on the main thread once the capability has allowed it.
using PluginCommand = std::function<void(Invocation&)>;

// A plugin brings page scripts and commands, and may hook into the application once it is
// built and into each window as it is created (before its page loads).
struct Plugin {
  std::string name;
  std::vector<PageScript> page_scripts;
  std::function<core::Status(Application&)> init;  // may be empty
  std::map<std::string, PluginCommand, std::less<>> commands = {};
  std::function<void(Window&)> on_window = {};  // may be empty
  // The application's own commands for what the capability does not cover (the credential
  // store): checked by the bridge's other rules only, like the native commands.
  bool outside_capability = false;
};
using CommandDispatcher = std::function<void(Application&, const std::string& command,
                                             const core::Json& args, CommandReply reply)>;

enum class RunEventKind { Ready, ExitRequested };

class RunEvent {
 public:
  RunEvent(RunEventKind kind, std::optional<int> code) : kind_(kind), code_(code) {}
  RunEventKind kind() const { return kind_; }
  std::optional<int> exit_code() const { return code_; }
  void prevent_exit() { prevented_ = true; }
  bool exit_prevented() const { return prevented_; }

 private:
  RunEventKind kind_;
  std::optional<int> code_;
  bool prevented_ = false;
};

using RunEventHandler = std::function<void(Application&, RunEvent&)>;
using SetupHook = std::function<core::Status(Application&)>;

class Builder {
 public:
  Builder& plugin(Plugin plugin);
  Builder& setup(SetupHook hook);
  Builder& command_dispatcher(CommandDispatcher dispatcher);
  // The dialogs and default programs the shell uses; gtk_desktop() unless given.
  Builder& desktop(Desktop desktop);

  // Opens the display and initialises every plugin. Fails without a display.
  core::Result<std::unique_ptr<Application>> build(GeneratedContext context);

 private:
  std::vector<Plugin> plugins_;
  SetupHook setup_;
  CommandDispatcher dispatcher_;
  Desktop desktop_ = gtk_desktop();
};

class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return label_; }
  Application& application() const { return app_; }
  GtkWindow* gtk_window() const { return window_.get(); }
  WebKitWebView* web_view() const { return view_; }
  WebKitUserContentManager* content_manager() const { return content_.get(); }

  core::Status set_min_size(int width, int height);

  // The close button, the window's close command and an exit without a code all come here.
  // The close-request handler (installed by whoever delivers events to the page) returns true
  // when the page listens for the request: the page then decides, and the window stays until
  // it is destroyed or the process exits. Without a listener the window is destroyed.
  void request_close();
  void set_close_request_handler(std::function<bool(Window&)> handler);
  void destroy();
  bool destroyed() const { return destroyed_; }

  // The page's bridge: commands, channels and events of this window's page.
  Bridge& bridge() { return *bridge_; }

  // Runs the body of an async function in the top frame; its (awaited) value arrives as JSON
  // text, or the page's error.
  void evaluate_script(const std::string& script,
                       std::function<void(core::Result<std::string>)> done);
  // Called each time a page has finished loading.
  void on_load_finished(std::function<void(const std::string& uri)> callback);

 private:
  friend class Application;
  Window(Application& app, const config::WindowConfig& config);
  void create_web_view(bool devtools);
  void connect_window_signals();
  void on_destroyed();
  void set_menu_bar(GMenuModel* model);

  Application& app_;
  std::string label_;
  int max_width_ = 0, max_height_ = 0;
  core::GObjectPtr<GtkWindow> window_;
  GtkBox* box_ = nullptr;          // owned by the window
  GtkWidget* menu_bar_ = nullptr;  // owned by box_
  WebKitWebView* view_ = nullptr;  // owned by box_
  core::GObjectPtr<WebKitUserContentManager> content_;
  std::function<bool(Window&)> close_handler_;
  std::vector<std::function<void(const std::string&)>> load_listeners_;
  std::unique_ptr<Bridge> bridge_;
  bool destroyed_ = false;
};

// One call of a plugin command from a page.
struct Invocation {
  Application& app;
  Window& window;
  const core::Json& args;
  CommandReply reply;
  // The grants that allowed the call; their path scopes bind the command.
  std::vector<const config::Grant*> grants;
};

class Application {
 public:
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Creates the configured windows when the loop is ready, runs the set-up hook and then the
  // loop until an exit passes. Returns the exit code.
  int run(RunEventHandler handler);

  // An exit request goes through the run-event handler, which may hold it back.
  void request_exit(std::optional<int> code);

  Window* window(std::string_view label);
  const GeneratedContext& context() const { return context_; }
  const config::AppConfig& config() const { return *context_.config; }
  const std::vector<Plugin>& plugins() const { return plugins_; }
  const CommandDispatcher& command_dispatcher() const { return dispatcher_; }
  WebKitWebContext* web_context() const { return web_context_.get(); }
  // The large answers kept for the pages until they fetch them.
  KeptAnswers& kept_answers() { return kept_answers_; }
  // The window the user works in: the active one, else any; nullptr without windows.
  Window* active_window();

  // The per-user data directory named after the identifier; nullopt when it cannot be had.
  std::optional<std::filesystem::path> app_data_dir() const;

  // Installs the application menu on every window, present and future.
  core::Status set_menu(const std::vector<Submenu>& menu);
  GMenuModel* menu_model() const { return menu_ ? G_MENU_MODEL(menu_.get()) : nullptr; }

  // Hands an http, https, mailto or tel address to the user's default program.
  void open_external(const std::string& uri);
  const Desktop& desktop() const { return desktop_; }

 private:
  friend class Builder;
  friend class Window;
  Application(GeneratedContext context, std::vector<Plugin> plugins, SetupHook setup,
              CommandDispatcher dispatcher, Desktop desktop);
  core::Status init_web_context();
  void start();
  void finish(int code);
  void window_destroyed(const std::string& label);

 public:
  // What a menu item does (called by its action).
  void menu_action(MenuRole role);

 private:
  GeneratedContext context_;
  std::vector<Plugin> plugins_;
  SetupHook setup_;
  CommandDispatcher dispatcher_;
  RunEventHandler run_handler_;
  core::GMainLoopPtr loop_;
  // Served by the web context's scheme, so they outlive it.
  KeptAnswers kept_answers_;
  SchemeContent scheme_content_;
  core::GObjectPtr<WebKitWebContext> web_context_;
  core::GObjectPtr<GMenu> menu_;
  core::GObjectPtr<GSimpleActionGroup> actions_;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows_;
  std::vector<std::unique_ptr<Window>> closed_windows_;
  Desktop desktop_;
  int exit_code_ = 0;
  bool finishing_ = false;
  std::vector<guint> signal_sources_;
};

}  // namespace quvo::shell
