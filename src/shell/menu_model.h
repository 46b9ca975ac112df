#pragma once
// The application menu as data: built and checked without a display, turned into a GMenu by
// the window code.
#include <string>
#include <string_view>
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

// "Quvo": About, separator, "Quit Quvo"; "Edit": Undo, Redo, separator, Cut, Copy, Paste,
// Select All. No item carries a key accelerator, so the keys reach the page.
std::vector<Submenu> application_menu(std::string_view product_name);

}  // namespace quvo::shell
