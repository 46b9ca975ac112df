#pragma once
// One FIFO from any thread to the thread that runs a GLib main context: the answers of the
// worker tasks (and any message a task sends before its answer) run there in the order they
// were posted.
#include <deque>
#include <functional>
#include <mutex>

#include "core/glib_ptr.h"

namespace quvo::core {

class MainQueue;

// The queue of the process's default context, the one GTK's loop runs: the one FIFO by which
// every worker, lane and channel reaches the main thread. Never destroyed, so no thread that
// posts can outlive it.
MainQueue& main_thread_queue();

class MainQueue {
 public:
  // nullptr: the process's default main context (the one GTK's loop runs).
  explicit MainQueue(GMainContext* context = nullptr);
  // Drops whatever has not run yet. Destroy it after its last post, on the context's thread or
  // once nothing runs the context any more.
  ~MainQueue();
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // Safe from any thread; fn runs later on the context's thread, never inside post itself,
  // so an answer never overtakes one posted earlier. An exception from fn is swallowed.
  void post(std::function<void()> fn);

 private:
  static int drain(void* self);

  GMainContextPtr context_;
  std::mutex mutex_;
  std::deque<std::function<void()>> items_;
  GSourcePtr pending_;  // the idle source that will drain items_, when one is attached
};

}  // namespace quvo::core
