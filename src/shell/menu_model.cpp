/*
 * Builds the fixed menu as plain data; the product name enters only the About label. One separator
 * value is copied into both submenus and is told apart by its role, since its texts are empty.
 */
#include "shell/menu_model.h"

namespace quvo::shell {

std::vector<Submenu> application_menu(std::string_view product_name) {
  const MenuItem separator{MenuRole::Separator, "", ""};
  return {
      {"Quvo",
       {
           {MenuRole::About, "About " + std::string(product_name), "about"},
           separator,
           {MenuRole::Quit, "Quit Quvo", "quit"},
       }},
      {"Edit",
       {
           {MenuRole::Undo, "Undo", "undo"},
           {MenuRole::Redo, "Redo", "redo"},
           separator,
           {MenuRole::Cut, "Cut", "cut"},
           {MenuRole::Copy, "Copy", "copy"},
           {MenuRole::Paste, "Paste", "paste"},
           {MenuRole::SelectAll, "Select All", "select-all"},
       }},
  };
}

}  // namespace quvo::shell
