/*
 * Builds a plugin list whose first six entries carry only a name, followed by a blocker entry with
 * a page script generated from the blocked key categories.
 */
#include "app/plugins.h"

#include "shell/key_blocker.h"

namespace quvo::app {

std::vector<shell::Plugin> app_plugins() {
  std::vector<shell::Plugin> plugins;
  for (const char* name : {"shell", "dialog", "fs", "opener", "process", "updater"})
    plugins.push_back(shell::Plugin{name, {}, {}});
  plugins.push_back(shell::Plugin{
      "blocker",
      {shell::PageScript{shell::key_blocker_script(shell::k_app_blocked_categories), true, {}}},
      {}});
  return plugins;
}

}  // namespace quvo::app
