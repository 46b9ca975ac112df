/*
 * Assembles the shell's plugin list, with one file state shared between the plugins that work with
 * files. The rest are built separately, the blocker from a page script generated for the
 * application's key categories and the secrets plugin from the permitted names.
 */
#include "app/plugin_list.h"

#include <memory>

#include "app/app_policy.h"
#include "shell/key_blocker.h"
#include "shell/plugins/plugins.h"

namespace quvo::app {

std::vector<shell::Plugin> app_plugins() {
  namespace p = shell::plugins;
  // Dialog, fs and webview must receive this same object; separate ones would split their state.
  // The call makes a new one each time.
  auto files = std::make_shared<p::FileState>();
  std::vector<shell::Plugin> plugins;
  plugins.push_back(p::shell_plugin());
  plugins.push_back(p::dialog_plugin(files));
  plugins.push_back(p::fs_plugin(files));
  plugins.push_back(p::opener_plugin());
  plugins.push_back(p::process_plugin());
  plugins.push_back(p::updater_plugin());
  plugins.push_back(shell::Plugin{
      "blocker",
      {shell::PageScript{shell::key_blocker_script(k_blocked_key_categories), true, {}}},
      {}});
  // The shell's own command sets, then the credential store.
  plugins.push_back(p::window_plugin());
  plugins.push_back(p::path_plugin());
  plugins.push_back(p::app_plugin());
  plugins.push_back(p::event_plugin());
  plugins.push_back(p::webview_plugin(files));
  plugins.push_back(p::secrets_plugin({k_secret_names.begin(), k_secret_names.end()}));
  return plugins;
}

}  // namespace quvo::app
