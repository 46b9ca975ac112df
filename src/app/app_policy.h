#pragma once
// The application's own policy for the shell: the label of its one window, the menu texts,
// what an exit request does, the browser keys the page never gets, and the credential-store
// names the page may use. The shell is the mechanism; these are Quvo's choices. No display.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/key_blocker.h"
#include "shell/menu_model.h"

namespace quvo::app {

inline constexpr std::string_view k_main_window = "main";

// "Quvo": About, separator, "Quit Quvo"; "Edit": Undo, Redo, separator, Cut, Copy, Paste,
// Select All. No item carries a key accelerator, so the keys reach the page.
std::vector<shell::Submenu> application_menu(std::string_view product_name);

enum class ExitAction {
  Exit,                // end the loop with the given code
  PreventAndCloseMain  // hold the exit; ask window "main" to close (the interface decides)
};

struct ExitDecision {
  ExitAction action;
  int code = 0;
};

// An exit with a code always passes. One without a code becomes a close request for window
// "main"; when that window is gone there is nothing left to ask, so it passes with code 0
// rather than leaving a process without a window.
ExitDecision decide_exit(std::optional<int> code, bool main_window_exists);

// Developer tools, downloads, reload, view source, open file and print; find, caret browsing,
// reverse focus moves and the context menu stay with the web view and the interface.
inline constexpr unsigned k_blocked_key_categories =
    shell::k_block_devtools | shell::k_block_downloads | shell::k_block_reload |
    shell::k_block_view_source | shell::k_block_open_file | shell::k_block_print;
static_assert(k_blocked_key_categories == 492);

// The only names the credential store keeps for the page.
inline constexpr std::array<std::string_view, 2> k_secret_names = {"member-token",
                                                                   "custom-proxy-password"};

}  // namespace quvo::app
