#pragma once
// A menu as data: the application builds its own (app/app_policy.h), checked without a
// display; Application::set_menu turns it into a GMenu.
#include <string>
#include <vector>

namespace quvo::shell {

enum class MenuRole { About, Quit, Undo, Redo, Cut, Copy, Paste, SelectAll, Separator };

struct MenuItem {
  MenuRole role;
  std::string label;   // empty for a separator
  std::string action;  // GAction name in the "app" group; empty for a separator
};

struct Submenu {
  std::string title;
  std::vector<MenuItem> items;
};

}  // namespace quvo::shell
