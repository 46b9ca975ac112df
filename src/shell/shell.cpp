/*
 * Runs a GTK and WebKit application that shows a stored interface under its own URI scheme.
 * Builder::build checks the context and the display, prepares the web context and then initialises
 * the plugins. Application::run enters the main loop, which first creates the windows, calls the
 * set-up hook and reports Ready. A Window connects its handlers, scripts and bridge before it
 * loads its page. A requested exit passes through request_exit, where the run handler can prevent
 * it, to finish, which destroys the windows and quits the loop. Destroyed windows return to the
 * Application and are freed later.
 */
#include "shell/shell.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/private_files.h"
#include "shell/bridge.h"
#include "shell/data_dir.h"
#include "shell/exit_policy.h"
#include "shell/navigation.h"
#include "shell/service_trust.h"

namespace quvo::shell {
namespace fs = std::filesystem;
namespace {

constexpr const char* k_scheme = "quvo";

// GLib owns these; the deleters keep every early return leak-free.
struct GErrorFree {
  // unique_ptr does not call its deleter for a null pointer, so g_error_free, which rejects null,
  // needs no test here.
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Returns a reference the caller must release, or nullptr for empty or undecodable data, so a bad
// icon leaves the window or dialog without one instead of failing it.
GdkPixbuf* pixbuf_from_png(std::span<const unsigned char> png) {
  if (png.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return nullptr;
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader only lends its pixbuf, so a reference is taken before the loader is released
    // below.
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    // A loader has to be closed before its last reference goes, also when the write failed.
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

// Answers a request of the page from the AssetStore that init_web_context registered as data. A
// result other than 200 keeps its status number, but its body and type are replaced by a short
// plain text.
void serve_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const AssetStore*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  ServedFile file = serve_asset(*assets, path ? path : "");
  if (file.status != 200) {
    file.body = "Not found in the stored interface";
    file.content_type = "text/plain";
  }
  const gsize size = file.body.size();
  // g_bytes_new copies the body, so the stream stays valid after file goes out of scope at the end
  // of this function, even if WebKit reads it later.
  GBytes* bytes = g_bytes_new(file.body.data(), size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(file.status),
                                        file.status == 200 ? "OK" : "Internal Server Error");
  webkit_uri_scheme_response_set_content_type(response, file.content_type.c_str());
  // Also as a header, so the page's own requests see the type (the response takes the headers).
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", file.content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Roles without an editing command give nullptr. menu_action passes the result straight to WebKit,
// so such a role needs its own case there, as Quit, About and Separator have.
const char* editing_command(MenuRole role) {
  switch (role) {
    case MenuRole::Undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case MenuRole::Redo:
      return WEBKIT_EDITING_COMMAND_REDO;
    case MenuRole::Cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case MenuRole::Copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case MenuRole::Paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case MenuRole::SelectAll:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    default:
      return nullptr;
  }
}

}  // namespace

// ---- Builder ----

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

core::Result<std::unique_ptr<Application>> Builder::build(GeneratedContext context) {
  if (!context.config || !context.capability || !context.assets)
    return core::Error{"the generated context is incomplete"};
  // Unlike gtk_init, which ends the process when no display can be opened, this returns false, so
  // the caller gets an error that names DISPLAY.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return core::Error{std::string("cannot open a display (DISPLAY=") +
                       (display ? display : "unset") + ")"};
  }
  // The plugins, hook and dispatcher are moved out of the Builder, so a second build would start
  // without them.
  std::unique_ptr<Application> app(
      new Application(context, std::move(plugins_), std::move(setup_), std::move(dispatcher_)));
  // The web context exists before the plugins are initialised, so an init hook can already use it.
  // The hooks run in the order the plugins were added; the first failure ends the build and
  // destroys the Application.
  if (auto status = app->init_web_context(); !status) return core::Error{status.error()};
  for (const Plugin& plugin : app->plugins()) {
    if (!plugin.init) continue;
    if (auto status = plugin.init(*app); !status)
      return core::Error{"plugin " + plugin.name + ": " + status.error()};
  }
  return app;
}

// ---- Application ----

Application::Application(GeneratedContext context, std::vector<Plugin> plugins, SetupHook setup,
                         CommandDispatcher dispatcher)
    : context_(context),
      plugins_(std::move(plugins)),
      setup_(std::move(setup)),
      dispatcher_(std::move(dispatcher)) {}

Application::~Application() {
  // The signal callbacks keep their sources attached and hold this pointer, so the sources are
  // removed before the object goes.
  for (guint id : signal_sources_) g_source_remove(id);
  g_idle_remove_by_data(this);
  // The windows go while the actions, the menu and the web context still exist, since their
  // widgets use them.
  windows_.clear();
  closed_windows_.clear();
  if (actions_) g_object_unref(actions_);
  if (menu_) g_object_unref(menu_);
  if (web_context_) g_object_unref(web_context_);
  if (loop_) g_main_loop_unref(loop_);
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
  if (!core::ensure_private_dir(webview_dir))
    return core::Error{"cannot create " + webview_dir.string()};
  const fs::path data = webview_dir / "data";
  const fs::path cache = webview_dir / "cache";
  // The two base directories can be given only when the manager is created. The context takes its
  // own reference, so the local one is released right after.
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  web_context_ = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);

  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  // Secure for crypto.randomUUID and the other secure-context features; CORS-enabled for the
  // page's module scripts.
  webkit_security_manager_register_uri_scheme_as_secure(security, k_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, k_scheme);
  // The asset store is handed over as a plain pointer without a destroy function, so it must
  // outlive the web context. The const_cast only fits the C signature; serve_scheme_request casts
  // it back to const.
  webkit_web_context_register_uri_scheme(web_context_, k_scheme, serve_scheme_request,
                                         const_cast<AssetStore*>(context_.assets), nullptr);
  // Done before any window exists, so the first page load already finds the allowed certificates.
  allow_service_certificates(web_context_);
  return core::ok_status();
}

// The pointer is borrowed. A destroyed window is taken out of the map, so code that runs later
// should keep the label and look it up again.
Window* Application::window(std::string_view label) {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

int Application::run(RunEventHandler handler) {
  run_handler_ = std::move(handler);
  loop_ = g_main_loop_new(nullptr, FALSE);
  auto on_signal = [](gpointer self) -> gboolean {
    // Stored as 128 + signal number, the usual code of a process ended by a signal.
    static_cast<Application*>(self)->request_exit(128 + SIGTERM);
    return G_SOURCE_CONTINUE;
  };
  auto on_interrupt = [](gpointer self) -> gboolean {
    // SIGINT is 2, so this exit is stored as 130; SIGTERM, 15, gives 143 above.
    static_cast<Application*>(self)->request_exit(128 + SIGINT);
    return G_SOURCE_CONTINUE;
  };
  // GLib calls these handlers from the main loop and not inside the signal itself, so they may run
  // ordinary code such as request_exit.
  signal_sources_.push_back(g_unix_signal_add(SIGTERM, on_signal, this));
  signal_sources_.push_back(g_unix_signal_add(SIGINT, on_interrupt, this));
  // start runs as a task of the loop and not before it: a failed set-up calls g_main_loop_quit,
  // and a quit ahead of g_main_loop_run would be lost.
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer self) -> gboolean {
        static_cast<Application*>(self)->start();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  g_main_loop_run(loop_);
  return exit_code_;
}

void Application::start() {
  // The windows are created before the set-up hook, so the hook can look them up by label.
  for (const config::WindowConfig& wc : config().windows) {
    std::unique_ptr<Window> w(new Window(*this, wc));
    windows_.emplace(std::string(wc.label), std::move(w));
  }
  if (setup_) {
    if (auto status = setup_(*this); !status) {
      std::fprintf(stderr, "quvo: the set-up of the application failed: %s\n",
                   status.error().c_str());
      // Calls finish directly, so the run handler cannot prevent this exit, and Ready is not
      // reported.
      finish(101);
      return;
    }
  }
  RunEvent ready(RunEventKind::Ready, std::nullopt);
  if (run_handler_) run_handler_(*this, ready);
}

// Asks the run handler before leaving. An exit without a code, as after the last window closed,
// reaches the handler as nullopt and ends with 0 unless prevented; 143 stays 143. When the handler
// prevents it, the loop goes on, even with no window left.
void Application::request_exit(std::optional<int> code) {
  if (finishing_) return;
  RunEvent event(RunEventKind::ExitRequested, code);
  if (run_handler_) run_handler_(*this, event);
  if (!event.exit_prevented()) finish(code.value_or(0));
}

void Application::finish(int code) {
  if (finishing_) return;
  // Set before the windows are destroyed, because the last one to go would otherwise call
  // request_exit again from window_destroyed.
  finishing_ = true;
  exit_code_ = code;
  // Closing the web views first lets WebKit write out what the page stored.
  std::vector<Window*> open;
  // destroy() leads to window_destroyed, which erases the entry from windows_, so the loop below
  // walks a separate list. Its pointers stay valid because the objects move to closed_windows_ and
  // are not freed on the spot.
  for (auto& [label, w] : windows_) open.push_back(w.get());
  for (Window* w : open) w->destroy();
  windows_.clear();
  // loop_ is null until run has been called.
  if (loop_) g_main_loop_quit(loop_);
}

// Called from a window's destroy handler. A label no longer in the map is ignored.
void Application::window_destroyed(const std::string& label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  // The Window object outlives its own destroy signal; it goes once GTK is done with it.
  if (closed_windows_.empty()) {
    // Only the first closed window schedules the clean-up. A non-empty list means one is pending,
    // and windows closed before it runs are freed by the same task.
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
  // An address that may not open outside is dropped without a message, whichever caller passed it.
  if (!opens_externally(uri)) return;
  // A set opener replaces the GTK launch entirely, including the error output below.
  if (external_opener_) {
    external_opener_(uri);
    return;
  }
  // The main window serves only as the parent for GTK and may be gone; a null parent is allowed.
  Window* main = window("main");
  GError* raw = nullptr;
  if (!gtk_show_uri_on_window(main ? main->gtk_window() : nullptr, uri.c_str(), GDK_CURRENT_TIME,
                              &raw)) {
    ErrorPtr error(raw);
    std::fprintf(stderr, "quvo: cannot open %s: %s\n", uri.c_str(),
                 error ? error->message : "unknown error");
  }
}

void Application::set_external_opener(std::function<void(const std::string&)> opener) {
  external_opener_ = std::move(opener);
}

// Builds the complete new menu before touching the current one. A submenu without a title, or an
// item without text or action, releases the partial work and returns an error with the old menu
// still in place.
core::Status Application::set_menu(const std::vector<Submenu>& model) {
  GMenu* menu = g_menu_new();
  GSimpleActionGroup* actions = g_simple_action_group_new();
  struct ActionData {
    Application* app;
    MenuRole role;
  };
  for (const Submenu& sub : model) {
    if (sub.title.empty()) {
      g_object_unref(menu);
      g_object_unref(actions);
      return core::Error{"a submenu has no title"};
    }
    GMenu* submenu = g_menu_new();
    GMenu* section = g_menu_new();
    // GTK draws a line between sections, so a separator ends the current section and starts a new
    // one. Cut, Copy, Separator, Quit becomes two sections, Cut and Copy in one and Quit in the
    // other. Appending takes its own reference, so the local one is released.
    auto close_section = [&] {
      g_menu_append_section(submenu, nullptr, G_MENU_MODEL(section));
      g_object_unref(section);
      section = g_menu_new();
    };
    for (const MenuItem& item : sub.items) {
      if (item.role == MenuRole::Separator) {
        close_section();
        continue;
      }
      if (item.label.empty() || item.action.empty()) {
        g_object_unref(section);
        g_object_unref(submenu);
        g_object_unref(menu);
        g_object_unref(actions);
        return core::Error{"a menu item of \"" + sub.title + "\" has no text or action"};
      }
      // The "app." prefix has to match the group name that set_menu_bar inserts into the window;
      // otherwise the item finds no action and stays insensitive.
      const std::string detailed = "app." + item.action;
      g_menu_append(section, item.label.c_str(), detailed.c_str());
      // Items with the same action name share one action, and the role of the first of them is the
      // one that runs.
      if (!g_action_map_lookup_action(G_ACTION_MAP(actions), item.action.c_str())) {
        GSimpleAction* action = g_simple_action_new(item.action.c_str(), nullptr);
        // The ActionData belongs to the signal connection, whose destroy function deletes it when
        // the action goes.
        g_signal_connect_data(
            action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
              auto* d = static_cast<ActionData*>(data);
              d->app->menu_action(d->role);
            }),
            new ActionData{this, item.role},
            [](gpointer data, GClosure*) { delete static_cast<ActionData*>(data); },
            GConnectFlags{});
        g_action_map_add_action(G_ACTION_MAP(actions), G_ACTION(action));
        g_object_unref(action);
      }
    }
    // Adds the items after the last separator. The lambda leaves a fresh empty section behind,
    // which the next line releases.
    close_section();
    g_object_unref(section);
    g_menu_append_submenu(menu, sub.title.c_str(), G_MENU_MODEL(submenu));
    g_object_unref(submenu);
  }
  if (menu_) g_object_unref(menu_);
  if (actions_) g_object_unref(actions_);
  menu_ = menu;
  actions_ = actions;
  // Open windows change their bar now; a window created later takes the menu in its constructor.
  for (auto& [label, w] : windows_) w->set_menu_bar(G_MENU_MODEL(menu_));
  return core::ok_status();
}

// Works on the active window, else on "main". Either may be missing, as when another program has
// the focus and the main window is closed, so target can still be null below.
void Application::menu_action(MenuRole role) {
  Window* target = nullptr;
  for (auto& [label, w] : windows_) {
    if (gtk_window_is_active(w->gtk_window())) target = w.get();
  }
  if (!target) target = window("main");
  switch (role) {
    case MenuRole::Quit:
      // The same close request as the window's close button, so unsaved work is asked about.
      request_exit(std::nullopt);
      return;
    case MenuRole::About: {
      GdkPixbuf* logo = pixbuf_from_png(config().window_icon_png);
      const std::string name(config().product_name);
      const std::string version(config().version);
      gtk_show_about_dialog(target ? target->gtk_window() : nullptr, "program-name", name.c_str(),
                            "version", version.c_str(), "logo", logo, nullptr);
      // The dialog holds its own reference to the logo, so the local one can go.
      if (logo) g_object_unref(logo);
      return;
    }
    case MenuRole::Separator:
      return;
    default:
      if (target)
        webkit_web_view_execute_editing_command(target->web_view(), editing_command(role));
      return;
  }
}

// ---- Window ----

Window::Window(Application& app, const config::WindowConfig& config)
    : app_(app),
      label_(config.label),
      max_width_(config.max_width),
      max_height_(config.max_height) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // Takes a reference of our own, so window_ stays a valid object after gtk_widget_destroy until
  // ~Window releases it.
  g_object_ref_sink(window_);
  const std::string title(config.title);
  gtk_window_set_title(window_, title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  gtk_window_set_resizable(window_, TRUE);
  if (GdkPixbuf* icon = pixbuf_from_png(app.config().window_icon_png)) {
    gtk_window_set_icon(window_, icon);
    g_object_unref(icon);
  }

  content_ = webkit_user_content_manager_new();
  for (const Plugin& plugin : app.plugins()) {
    for (const PageScript& ps : plugin.page_scripts) {
      std::vector<const char*> allow;
      for (const auto& a : ps.allow_list) allow.push_back(a.c_str());
      // WebKit expects a null-terminated array. An empty list is passed below as nullptr instead,
      // which puts no restriction on the page's address.
      allow.push_back(nullptr);
      WebKitUserScript* script =
          webkit_user_script_new(ps.source.c_str(),
                                 ps.all_frames ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES
                                               : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                 ps.allow_list.empty() ? nullptr : allow.data(), nullptr);
      webkit_user_content_manager_add_script(content_, script);
      webkit_user_script_unref(script);
    }
  }

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, config.devtools ? TRUE : FALSE);
  // The web context and content manager can be set only at construction, so they are passed here
  // together with the settings.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context(),
                                       "user-content-manager", content_, "settings", settings,
                                       nullptr));
  g_object_unref(settings);

  g_signal_connect(
      view_, "decide-policy",
      G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                     gpointer self) -> gboolean {
        auto* w = static_cast<Window*>(self);
        // This branch sees an answer before it is shown. Returning FALSE leaves the decision to
        // WebKit, so resources and frames pass, while a top-level page from elsewhere is stopped.
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
          auto* r = WEBKIT_RESPONSE_POLICY_DECISION(decision);
          const char* uri =
              webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(r));
          // The window's own page never leaves the stored interface.
          if (webkit_response_policy_decision_is_main_frame_main_resource(r) &&
              !is_app_page(uri ? uri : "")) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
          }
          return FALSE;
        }
        auto* nav = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(nav));
        const std::string uri = raw ? raw : "";
        // A gesture or a clicked link counts as the user's wish. Without it, a page's script
        // cannot start outside programs through a navigation.
        const bool user_asked = webkit_navigation_action_is_user_gesture(nav) ||
                                webkit_navigation_action_get_navigation_type(nav) ==
                                    WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
          // No second window opens inside the application: the request is refused in either case,
          // and its address goes outside only when the user asked.
          webkit_policy_decision_ignore(decision);
          if (user_asked) w->app_.open_external(uri);
          return TRUE;
        }
        if (is_app_page(uri) || is_inline_document(uri)) return FALSE;
        if (opens_externally(uri)) {
          // A frame loading on its own goes ahead; the top frame is held at its response.
          if (!user_asked) return FALSE;
          webkit_policy_decision_ignore(decision);
          w->app_.open_external(uri);
          return TRUE;
        }
        // What is left is neither the application's page, an inline document nor an address for
        // outside, so it is refused without a message.
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }),
      this);
  g_signal_connect(view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     auto* w = static_cast<Window*>(self);
                     const char* uri = webkit_web_view_get_uri(view);
                     // Iterates over a copy, because a listener that registers another one would
                     // change load_listeners_ during the loop.
                     const auto listeners = w->load_listeners_;
                     for (const auto& l : listeners) l(uri ? uri : "");
                   }),
                   this);

  box_ = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_box_pack_end(box_, GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(box_));

  g_signal_connect(window_, "delete-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     static_cast<Window*>(self)->request_close();
                     // TRUE stops GTK's own handling, which would destroy the window at once;
                     // request_close decides that instead.
                     return TRUE;
                   }),
                   this);
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* w = static_cast<Window*>(self);
                     w->destroyed_ = true;
                     // The bridge goes while the view pointer is still usable. The handlers are
                     // then disconnected, since they hold this Window and the widgets could still
                     // emit signals, and window_destroyed takes over the object last.
                     w->bridge_.reset();
                     g_signal_handlers_disconnect_by_data(w->view_, w);
                     g_signal_handlers_disconnect_by_data(w->window_, w);
                     w->app_.window_destroyed(w->label_);
                   }),
                   this);

  if (app.menu_) set_menu_bar(G_MENU_MODEL(app.menu_));
  (void)set_min_size(config.min_width, config.min_height);

  // The bridge has to exist before the plugins' window hooks run and before the page loads, since
  // both can use it.
  bridge_ = std::make_unique<Bridge>(app, *this);
  for (const Plugin& plugin : app.plugins()) {
    if (plugin.on_window) plugin.on_window(*this);
  }

  const std::string url = std::string(k_app_origin) + "/" + std::string(config.url);
  // Loading comes after the scripts, handlers and bridge are in place, so the first navigation
  // already passes the policy check.
  webkit_web_view_load_uri(view_, url.c_str());
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

Window::~Window() {
  bridge_.reset();
  // A window closed through GTK arrives here with destroyed_ set and only drops its references.
  // One released by its owner first still has live widgets: its handlers are disconnected before
  // the destroy, so the signal cannot call back into an object that is being torn down.
  if (!destroyed_) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    destroyed_ = true;
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
  g_object_unref(content_);
  g_object_unref(window_);
}

void Window::set_menu_bar(GMenuModel* model) {
  if (menu_bar_) gtk_widget_destroy(menu_bar_);
  // The bar's items resolve their actions through this group, so actions_ must be set before this
  // call, as set_menu does. Inserting under the same name replaces the earlier group.
  gtk_widget_insert_action_group(GTK_WIDGET(window_), "app", G_ACTION_GROUP(app_.actions_));
  menu_bar_ = gtk_menu_bar_new_from_model(model);
  // Packed at the start while the web view is packed at the end, so a bar added later still sits
  // above the page.
  gtk_box_pack_start(box_, menu_bar_, FALSE, FALSE, 0);
  gtk_widget_show_all(menu_bar_);
}

core::Status Window::set_min_size(int width, int height) {
  if (destroyed_) return core::Error{"window " + label_ + " is gone"};
  // A minimum equal to the maximum is accepted: with a maximum width of 1600, 1600 passes and 1601
  // is refused. The hints in force then stay as they are.
  if (width <= 0 || height <= 0 || width > max_width_ || height > max_height_)
    return core::Error{"the minimum size must be positive and within the maximum size"};
  GdkGeometry geometry{};
  geometry.min_width = width;
  geometry.min_height = height;
  geometry.max_width = max_width_;
  geometry.max_height = max_height_;
  // The call replaces the earlier hints as a whole, so the maximum is given again with each new
  // minimum.
  gtk_window_set_geometry_hints(window_, nullptr, &geometry,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  return core::ok_status();
}

void Window::request_close() {
  if (destroyed_) return;
  // A window without a handler counts as one whose page does not listen.
  const bool listens = close_handler_ && close_handler_(*this);
  if (decide_close(listens) == CloseAction::Destroy) destroy();
}

void Window::set_close_request_handler(std::function<bool(Window&)> handler) {
  close_handler_ = std::move(handler);
}

void Window::destroy() {
  // GTK emits the destroy signal during this call, so window_destroyed has run when it returns.
  // The Window object itself lives on until the clean-up task or the Application's destructor
  // frees it.
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_));
}

void Window::evaluate_script(const std::string& script,
                             std::function<void(core::Result<std::string>)> done) {
  using Done = std::function<void(core::Result<std::string>)>;
  if (destroyed_) {
    // On a destroyed window done runs before this function returns; otherwise it runs later from
    // the main loop, so callers must cope with both.
    done(core::Error{"window " + label_ + " is gone"});
    return;
  }
  // WebKit runs the text as the body of an async function, so the script needs a return statement
  // to yield a value, and a returned promise is awaited. The -1 marks the text as null-terminated.
  webkit_web_view_call_async_javascript_function(
      view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // The callback was allocated for this one call and is freed on both the error and the
        // success path.
        std::unique_ptr<Done> cb(static_cast<Done*>(data));
        GError* raw = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &raw);
        ErrorPtr error(raw);
        if (!value) {
          (*cb)(core::Error{error ? error->message : "the script failed"});
          return;
        }
        // undefined has no JSON form, so a script that returns nothing yields the text "null", as
        // does a value that cannot be converted.
        char* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
        std::string text = json ? json : "null";
        g_free(json);
        g_object_unref(value);
        (*cb)(std::move(text));
      },
      new Done(std::move(done)));
}

void Window::on_load_finished(std::function<void(const std::string&)> callback) {
  load_listeners_.push_back(std::move(callback));
}

}  // namespace quvo::shell
