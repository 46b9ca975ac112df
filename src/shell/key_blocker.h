#pragma once
// The page script that keeps browser shortcuts from acting in the web view. Each category is
// one bit; the script cancels a key press whose lower-cased key value and exact modifier set
// match one of the listed combinations.
#include <string>

namespace quvo::shell {

inline constexpr unsigned k_block_find = 1;
inline constexpr unsigned k_block_caret_browsing = 2;
inline constexpr unsigned k_block_devtools = 4;
inline constexpr unsigned k_block_downloads = 8;
inline constexpr unsigned k_block_reverse_focus = 16;
inline constexpr unsigned k_block_reload = 32;
inline constexpr unsigned k_block_view_source = 64;
inline constexpr unsigned k_block_open_file = 128;
inline constexpr unsigned k_block_print = 256;
inline constexpr unsigned k_block_context_menu = 512;

std::string key_blocker_script(unsigned categories);

}  // namespace quvo::shell
