// A window of the shell: its web view with the page scripts, its policies (navigation stays in
// the stored interface, links open outside), its close request and its menu bar.
#include "core/glib_ptr.h"
#include "shell/bridge.h"
#include "shell/close_policy.h"
#include "shell/gtk_images.h"
#include "shell/navigation.h"
#include "shell/shell.h"
#include "shell/webkit_ptr.h"

namespace quvo::shell {

namespace {

// Every page script of the plugins, at document start, in the frames and pages it names.
void add_page_scripts(WebKitUserContentManager* content, const std::vector<Plugin>& plugins) {
  for (const Plugin& plugin : plugins) {
    for (const PageScript& ps : plugin.page_scripts) {
      // The array only borrows the strings of allow_list and ends with a null pointer, as WebKit
      // expects, so it has to live until the script object is built. An empty list is passed as
      // nullptr, which means no restriction.
      std::vector<const char*> allow;
      for (const auto& a : ps.allow_list) allow.push_back(a.c_str());
      allow.push_back(nullptr);
      const UserScriptPtr script(
          webkit_user_script_new(ps.source.c_str(),
                                 ps.all_frames ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES
                                               : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                 ps.allow_list.empty() ? nullptr : allow.data(), nullptr));
      // The content manager takes its own reference, so the script's owner may drop its one at the
      // end of each round.
      webkit_user_content_manager_add_script(content, script.get());
    }
  }
}

// The window's own page never leaves the stored interface: a top-level response from
// elsewhere is dropped.
gboolean decide_response(WebKitPolicyDecision* decision) {
  auto* r = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(r));
  // Only the main resource of the top frame is tested. Frames and subresources fall through to
  // FALSE, which leaves the decision to WebKit's default handling.
  if (webkit_response_policy_decision_is_main_frame_main_resource(r) &&
      !is_app_page(uri ? uri : "")) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// Navigation: the stored interface and inline documents load; a new window or a link the user
// followed to http, https, mailto or tel opens in the user's program; everything else stops,
// in every frame.
gboolean decide_navigation(Application& app, WebKitPolicyDecision* decision,
                           WebKitPolicyDecisionType type) {
  // A new-window request carries the same kind of decision object as a plain navigation, so this
  // cast holds for both types that arrive here.
  auto* nav = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(nav));
  const std::string uri = raw ? raw : "";
  const bool user_asked =
      webkit_navigation_action_is_user_gesture(nav) ||
      webkit_navigation_action_get_navigation_type(nav) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  // The request is ignored whether or not the user asked for it, so the shell never opens a second
  // web view for a page. A window opened by script without a gesture ends here with no effect.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    if (user_asked) app.open_external(uri);
    return TRUE;
  }
  if (is_app_page(uri) || is_inline_document(uri)) return FALSE;
  // A page or frame moving on its own to the network stops: a previewed document would leave
  // the policy its document carries.
  if (opens_externally(uri) && user_asked) {
    webkit_policy_decision_ignore(decision);
    app.open_external(uri);
    return TRUE;
  }
  // Ignoring and returning TRUE settles the decision. A script that sets the location to an https
  // address without a gesture gets here, because user_asked is false and the branch above is
  // skipped.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return decide_response(decision);
  return decide_navigation(static_cast<Window*>(self)->application(), decision, type);
}

// Returning TRUE stops GTK's default handler, which would destroy the window at once even when the
// page has chosen to hold the close back.
gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<Window*>(self)->request_close();
  return TRUE;  // the close request decides
}

}  // namespace

// The order matters: the page scripts are in the content manager before the view is made, the
// bridge exists before the plugin hooks run, and the page loads last. A hook can therefore use the
// view and the bridge, and what it installs is in place before the first document starts.
Window::Window(Application& app, const config::WindowConfig& config)
    : app_(app),
      label_(config.label),
      max_width_(config.max_width),
      max_height_(config.max_height) {
  window_ = core::sink_gobject(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  const std::string title(config.title);
  gtk_window_set_title(window_.get(), title.c_str());
  gtk_window_set_default_size(window_.get(), config.width, config.height);
  gtk_window_set_resizable(window_.get(), TRUE);
  if (const auto icon = pixbuf_from_png(app.config().window_icon_png))
    gtk_window_set_icon(window_.get(), icon.get());

  // The view accepts its content manager only at construction, so the manager has to exist before
  // create_web_view.
  content_.reset(webkit_user_content_manager_new());
  add_page_scripts(content_.get(), app.plugins());
  create_web_view(config.devtools);

  box_ = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  // The view is packed from the end and the menu bar from the start, so the bar sits above the
  // view even when set_menu_bar adds it later.
  gtk_box_pack_end(box_, GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(box_));
  connect_window_signals();

  if (app.menu_) set_menu_bar(G_MENU_MODEL(app.menu_.get()));
  (void)set_min_size(config.min_width, config.min_height);

  // The bridge takes this window while it is still under construction, so it is made only once the
  // view, the content manager and the signals are there.
  bridge_ = std::make_unique<Bridge>(app, *this);
  for (const Plugin& plugin : app.plugins()) {
    if (plugin.on_window) plugin.on_window(*this);
  }

  // The configured address is relative to the stored interface: "index.html" becomes the origin
  // followed by "/index.html".
  const std::string url = std::string(k_app_origin) + "/" + std::string(config.url);
  webkit_web_view_load_uri(view_, url.c_str());
  gtk_widget_show_all(GTK_WIDGET(window_.get()));
  gtk_window_present(window_.get());
}

void Window::create_web_view(bool devtools) {
  const core::GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), devtools ? TRUE : FALSE);
  // The new view has a floating reference that the box takes over when the constructor packs it,
  // so view_ is a borrowed pointer. The view keeps its own reference to the settings, and the
  // local owner can let go.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app_.web_context(),
                                       "user-content-manager", content_.get(), "settings",
                                       settings.get(), nullptr));
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     auto* w = static_cast<Window*>(self);
                     const char* uri = webkit_web_view_get_uri(view);
                     // The loop runs over a copy, because a listener may call on_load_finished and
                     // make the vector reallocate. A listener added that way is first called at
                     // the next load.
                     const auto listeners = w->load_listeners_;
                     for (const auto& l : listeners) l(uri ? uri : "");
                   }),
                   this);
}

void Window::connect_window_signals() {
  g_signal_connect(window_.get(), "delete-event", G_CALLBACK(on_delete_event), this);
  g_signal_connect(window_.get(), "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<Window*>(self)->on_destroyed();
                   }),
                   this);
}

// Runs from the "destroy" signal, before GTK's own clean-up takes the children down, so view_ can
// still be used. The flag is set first so that anything called from here sees the window as gone,
// and the application is told last, once the bridge and the signal handlers are released.
void Window::on_destroyed() {
  destroyed_ = true;
  bridge_.reset();
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  app_.window_destroyed(label_);
}

Window::~Window() {
  bridge_.reset();
  // A window that is still open is taken down here without on_destroyed: the handlers are
  // disconnected first, so destroying the widget does not call back into the application or into
  // this half-destroyed object.
  if (!destroyed_) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_.get(), this);
    destroyed_ = true;
    gtk_widget_destroy(GTK_WIDGET(window_.get()));
  }
}

// Replaces an earlier bar, since destroying the widget also removes it from the box. The action
// group goes in under the prefix "app", which is how menu items with "app." action names find
// their actions.
void Window::set_menu_bar(GMenuModel* model) {
  if (menu_bar_) gtk_widget_destroy(menu_bar_);
  gtk_widget_insert_action_group(GTK_WIDGET(window_.get()), "app",
                                 G_ACTION_GROUP(app_.actions_.get()));
  menu_bar_ = gtk_menu_bar_new_from_model(model);
  gtk_box_pack_start(box_, menu_bar_, FALSE, FALSE, 0);
  gtk_widget_show_all(menu_bar_);
}

core::Status Window::set_min_size(int width, int height) {
  if (destroyed_) return core::Error{"window " + label_ + " is gone"};
  // The maximum itself is allowed: with a maximum of 800 by 600, a minimum of 800 by 600 passes
  // and 801 by 600 is refused, leaving the earlier hints as they were.
  if (width <= 0 || height <= 0 || width > max_width_ || height > max_height_)
    return core::Error{"the minimum size must be positive and within the maximum size"};
  GdkGeometry geometry{};
  geometry.min_width = width;
  geometry.min_height = height;
  geometry.max_width = max_width_;
  geometry.max_height = max_height_;
  // Each call replaces the earlier hints as a whole, so the maximum is passed again with the
  // minimum; otherwise it would be lost.
  gtk_window_set_geometry_hints(window_.get(), nullptr, &geometry,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  return core::ok_status();
}

// With no handler set, listens is false and the handler is not called. The handler runs before the
// decision because its answer is the only input to it.
void Window::request_close() {
  if (destroyed_) return;
  const bool listens = close_handler_ && close_handler_(*this);
  if (decide_close(listens) == CloseAction::Destroy) destroy();
}

void Window::set_close_request_handler(std::function<bool(Window&)> handler) {
  close_handler_ = std::move(handler);
}

void Window::destroy() {
  // Destroying the widget emits "destroy", and on_destroyed then sets the flag, so a second call
  // does nothing.
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void Window::evaluate_script(const std::string& script,
                             std::function<void(core::Result<std::string>)> done) {
  using Done = std::function<void(core::Result<std::string>)>;
  // Here done runs before the function returns, while in the normal case it runs later from the
  // main loop. Callers have to cope with both.
  if (destroyed_) {
    done(core::Error{"window " + label_ + " is gone"});
    return;
  }
  webkit_web_view_call_async_javascript_function(
      view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes over the callback allocated at the end of the call below, so it is freed on the
        // error path as well as on success.
        std::unique_ptr<Done> cb(static_cast<Done*>(data));
        core::GErrorPtr error;
        const core::GObjectPtr<JSCValue> value(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result,
                                                                  error.out()));
        if (!value) {
          (*cb)(core::Error{core::error_message(error, "the script failed")});
          return;
        }
        // An undefined result has no JSON form. It, and any value the conversion gives no text
        // for, is reported as "null", so a successful script yields text in every case.
        const core::GCharPtr json(
            jsc_value_is_undefined(value.get()) ? nullptr : jsc_value_to_json(value.get(), 0));
        (*cb)(std::string(json ? json.get() : "null"));
      },
      new Done(std::move(done)));
}

void Window::on_load_finished(std::function<void(const std::string&)> callback) {
  load_listeners_.push_back(std::move(callback));
}

}  // namespace quvo::shell
