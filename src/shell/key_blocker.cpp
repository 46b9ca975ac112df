/*
 * Turns a bit mask of categories into a self-contained page script. The combinations whose bit is
 * set are grouped by key into a JavaScript object literal, which a keydown listener consults on
 * each press. The context menu has no key, so it bypasses the table and gets a listener of its
 * own.
 */
#include "shell/key_blocker.h"

#include <map>
#include <string_view>
#include <vector>

namespace quvo::shell {
namespace {

struct Combo {
  std::string_view key;  // lower case
  unsigned category;
  bool alt, ctrl, meta, shift;
};

// Modifiers are compared exactly, so each variant to be blocked needs a row: Ctrl+P and
// Ctrl+Shift+P are two entries.
constexpr Combo k_combos[] = {
    {"f3", k_block_find, false, false, false, false},
    {"f", k_block_find, false, true, false, false},
    {"g", k_block_find, false, true, false, false},
    {"g", k_block_find, false, true, false, true},
    {"f7", k_block_caret_browsing, false, false, false, false},
    {"i", k_block_devtools, false, true, false, true},
    {"j", k_block_downloads, false, true, false, false},
    {"tab", k_block_reverse_focus, false, false, false, true},
    {"f5", k_block_reload, false, false, false, false},
    {"f5", k_block_reload, false, true, false, false},
    {"f5", k_block_reload, false, false, false, true},
    {"r", k_block_reload, false, true, false, false},
    {"r", k_block_reload, false, true, false, true},
    {"u", k_block_view_source, false, true, false, false},
    {"o", k_block_open_file, false, true, false, false},
    {"p", k_block_print, false, true, false, false},
    {"p", k_block_print, false, true, false, true},
};

}  // namespace

std::string key_blocker_script(unsigned categories) {
  std::map<std::string_view, std::vector<const Combo*>> by_key;
  for (const Combo& c : k_combos) {
    if (categories & c.category) by_key[c.key].push_back(&c);
  }
  // With only k_block_print set this yields {"p":[[0,1,0,0],[0,1,0,1],],}; JavaScript ignores the
  // trailing commas, so no separator logic is needed.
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

  // The final true registers for the capture phase, ahead of handlers on the elements. Only the
  // default action is cancelled; the event still reaches the page's own handlers.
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
