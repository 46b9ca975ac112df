#pragma once
// The bridge of one window's page: the top-frame script with the token, the one script-message
// handler with reply, the routing of commands (plugin commands through the capability, the
// rest to the command dispatcher), channels and events in both directions.
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "core/json.h"
#include "shell/shell.h"

namespace quvo::shell {

// Runs a function on the main thread, through the process's one main-thread queue
// (core::main_thread_queue), so work posted earlier (from any thread) runs earlier.
void post_to_main(std::function<void()> work);

// The event the page hears when its window is asked to close; the page may keep the window.
inline constexpr std::string_view k_close_requested_event = "quvo://close-requested";

class Bridge {
 public:
  Bridge(Application& app, Window& window);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Native to page: delivered to the page's listeners of the event, if any.
  void emit(std::string_view event, const core::Json& payload);
  bool page_listens(std::string_view event) const;

  // Page to native: called for every event the page emits.
  void on_page_event(std::function<void(const std::string& event, const core::Json&)> fn);

  // The event plugin's side.
  void add_page_listener(const std::string& event, std::uint64_t id);
  void remove_page_listener(const std::string& event, std::uint64_t id);
  void page_emitted(const std::string& event, const core::Json& payload);

  // Grows each time the window commits a new page (a reload included).
  std::uint64_t generation() const;

  struct Core;
  // Called by the web view's signal handlers.
  void handle_message(const std::string& text, const std::shared_ptr<void>& pending);
  void page_committed();

 private:
  void handle(const std::string& text, CommandReply reply);

  Application& app_;
  Window& window_;
  std::shared_ptr<Core> core_;
  std::map<std::string, std::set<std::uint64_t>, std::less<>> listeners_;
  std::vector<std::function<void(const std::string&, const core::Json&)>> page_event_handlers_;
};

}  // namespace quvo::shell
