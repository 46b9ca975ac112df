/*
 * Builds the menu as plain data and decides exit requests from two inputs alone; carrying out
 * either result is left to the caller.
 */
#include "app/app_policy.h"

#include <string>

namespace quvo::app {

std::vector<shell::Submenu> application_menu(std::string_view product_name) {
  using shell::MenuRole;
  const shell::MenuItem separator{MenuRole::Separator, "", ""};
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

ExitDecision decide_exit(std::optional<int> code, bool main_window_exists) {
  // Tests whether a code is present, not its value: a request with code 0 exits even while the
  // main window exists, just as code 3 does.
  if (code) return {ExitAction::Exit, *code};
  if (main_window_exists) return {ExitAction::PreventAndCloseMain, 0};
  return {ExitAction::Exit, 0};
}

}  // namespace quvo::app
