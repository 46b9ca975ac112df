// The application menu of the shell: the menu model turned into a GMenu with its "app"
// actions, and what each item does.
#include "core/glib_ptr.h"
#include "shell/gtk_images.h"
#include "shell/shell.h"

namespace quvo::shell {
namespace {

// Quit, About and Separator also end in the nullptr case, but menu_action handles those roles
// itself and never asks for their command.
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

// What an action needs when it fires. Each action has its own heap copy, and app is borrowed.
struct ActionData {
  Application* app;
  MenuRole role;
};

void on_action(GSimpleAction*, GVariant*, gpointer data) {
  auto* d = static_cast<ActionData*>(data);
  d->app->menu_action(d->role);
}

// The "app" action that runs role, added once per name.
void add_action(Application& app, GSimpleActionGroup* actions, const MenuItem& item) {
  // The first item with a name decides the role: a later item with the same name shares that
  // action, whatever its own role says.
  if (g_action_map_lookup_action(G_ACTION_MAP(actions), item.action.c_str())) return;
  const core::GObjectPtr<GSimpleAction> action(g_simple_action_new(item.action.c_str(), nullptr));
  // The signal closure owns the ActionData; the lambda deletes it when the closure goes, so it
  // lives as long as the handler can run.
  g_signal_connect_data(
      action.get(), "activate", G_CALLBACK(on_action), new ActionData{&app, item.role},
      [](gpointer data, GClosure*) { delete static_cast<ActionData*>(data); }, GConnectFlags{});
  // The group takes its own reference, so the local pointer may let go of the action on return.
  g_action_map_add_action(G_ACTION_MAP(actions), G_ACTION(action.get()));
}

// One submenu: its items in sections, a separator starting the next section.
core::Result<core::GObjectPtr<GMenu>> build_submenu(Application& app, GSimpleActionGroup* actions,
                                                    const Submenu& sub) {
  core::GObjectPtr<GMenu> submenu(g_menu_new());
  core::GObjectPtr<GMenu> section(g_menu_new());
  // Appending makes the submenu hold the section, so the local pointer can move on to a fresh one.
  // Cut, Separator, Quit thus become two sections, [Cut] and [Quit].
  const auto close_section = [&] {
    g_menu_append_section(submenu.get(), nullptr, G_MENU_MODEL(section.get()));
    section.reset(g_menu_new());
  };
  for (const MenuItem& item : sub.items) {
    if (item.role == MenuRole::Separator) {
      close_section();
      continue;
    }
    if (item.label.empty() || item.action.empty())
      return core::Error{"a menu item of \"" + sub.title + "\" has no text or action"};
    // The menu refers to an action with its group prefix while the group stores the bare name:
    // "quit" is added as "quit" but named "app.quit" here.
    const std::string detailed = "app." + item.action;
    g_menu_append(section.get(), item.label.c_str(), detailed.c_str());
    add_action(app, actions, item);
  }
  // No separator follows the last items, so without this call they would be missing from the
  // submenu.
  close_section();
  return submenu;
}

}  // namespace

// Everything is built in locals first, so an error in any submenu returns with the present menu
// and actions untouched. The members are replaced only once the whole model has been accepted, and
// then every open window gets the new menu bar.
core::Status Application::set_menu(const std::vector<Submenu>& model) {
  core::GObjectPtr<GMenu> menu(g_menu_new());
  core::GObjectPtr<GSimpleActionGroup> actions(g_simple_action_group_new());
  for (const Submenu& sub : model) {
    if (sub.title.empty()) return core::Error{"a submenu has no title"};
    auto submenu = build_submenu(*this, actions.get(), sub);
    if (!submenu) return core::Error{submenu.error()};
    g_menu_append_submenu(menu.get(), sub.title.c_str(), G_MENU_MODEL(submenu.value().get()));
  }
  menu_ = std::move(menu);
  actions_ = std::move(actions);
  for (auto& [label, w] : windows_) w->set_menu_bar(G_MENU_MODEL(menu_.get()));
  return core::ok_status();
}

// The target is the active window, or the first one when none has the focus, and null when no
// window is open. Quit works without a window, About then has no parent, and editing commands do
// nothing.
void Application::menu_action(MenuRole role) {
  Window* target = active_window();
  switch (role) {
    case MenuRole::Quit:
      // The same close request as the window's close button, so unsaved work is asked about.
      request_exit(std::nullopt);
      return;
    case MenuRole::About: {
      const auto logo = pixbuf_from_png(config().window_icon_png);
      // The dialog call is variadic and reads plain C strings, so these copies provide the ending
      // null and stay alive through the call.
      const std::string name(config().product_name);
      const std::string version(config().version);
      gtk_show_about_dialog(target ? target->gtk_window() : nullptr, "program-name", name.c_str(),
                            "version", version.c_str(), "logo", logo.get(), nullptr);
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

}  // namespace quvo::shell
