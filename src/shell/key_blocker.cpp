#include "shell/key_blocker.h"

#include <map>
#include <string_view>
#include <vector>

namespace quvo::shell {
namespace {

struct Combo {
  unsigned category;
  std::string_view key;  // lower case
  bool alt, ctrl, meta, shift;
};

constexpr Combo k_combos[] = {
    {k_block_find, "f3", false, false, false, false},
    {k_block_find, "f", false, true, false, false},
    {k_block_find, "g", false, true, false, false},
    {k_block_find, "g", false, true, false, true},
    {k_block_caret_browsing, "f7", false, false, false, false},
    {k_block_devtools, "i", false, true, false, true},
    {k_block_downloads, "j", false, true, false, false},
    {k_block_reverse_focus, "tab", false, false, false, true},
    {k_block_reload, "f5", false, false, false, false},
    {k_block_reload, "f5", false, true, false, false},
    {k_block_reload, "f5", false, false, false, true},
    {k_block_reload, "r", false, true, false, false},
    {k_block_reload, "r", false, true, false, true},
    {k_block_view_source, "u", false, true, false, false},
    {k_block_open_file, "o", false, true, false, false},
    {k_block_print, "p", false, true, false, false},
    {k_block_print, "p", false, true, false, true},
};

}  // namespace

std::string key_blocker_script(unsigned categories) {
  std::map<std::string_view, std::vector<const Combo*>> by_key;
  for (const Combo& c : k_combos) {
    if (categories & c.category) by_key[c.key].push_back(&c);
  }
  std::string table = "{";
  for (const auto& [key, combos] : by_key) {
    table += "\"" + std::string(key) + "\":[";
    for (const Combo* c : combos) {
      table += std::string("[") + (c->alt ? "1" : "0") + "," + (c->ctrl ? "1" : "0") + "," +
               (c->meta ? "1" : "0") + "," + (c->shift ? "1" : "0") + "],";
    }
    table += "],";
  }
  table += "}";

  std::string script =
      "(() => {\n"
      "  const combos = " +
      table +
      ";\n"
      "  const flag = (b) => (b ? 1 : 0);\n"
      "  window.addEventListener('keydown', (e) => {\n"
      "    const list = combos[String(e.key).toLowerCase()];\n"
      "    if (!list) return;\n"
      "    const m = [flag(e.altKey), flag(e.ctrlKey), flag(e.metaKey), flag(e.shiftKey)];\n"
      "    if (list.some((c) => c[0] === m[0] && c[1] === m[1] && c[2] === m[2] && c[3] === "
      "m[3]))\n"
      "      e.preventDefault();\n"
      "  }, true);\n";
  if (categories & k_block_context_menu)
    script += "  window.addEventListener('contextmenu', (e) => e.preventDefault(), true);\n";
  script += "})();\n";
  return script;
}

}  // namespace quvo::shell
