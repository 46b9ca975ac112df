#pragma once
// The command dispatcher: the one door from the page to the native backend. It knows the
// native commands by their exact names, reads each command's arguments by kind and in order
// (on the calling, main, thread), and answers every call it handles exactly once. The main
// thread never waits on disk: the log commands and the display-store commands run on one lane
// each (a thread of their own), one at a time in the order called, and answer through the main
// queue in that order; `cancel_http_request` answers at once; `send_http_request` starts at
// once (its transfers run on the network thread, its other work on the worker pool), and so
// does `download_release` (its progress goes on the caller's channel). It needs
// no window: the shell and quvo-invoke drive the same dispatcher.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/backend.h"
#include "core/json.h"
#include "core/main_queue.h"
#include "core/result.h"
#include "core/serial_executor.h"
#include "core/worker_pool.h"
#include "http/send.h"
#include "http/types.h"
#include "shell/command_reply.h"

namespace quvo::app {

using shell::CommandReply;

// The operation behind the task command (the backend's engine unless a test replaces it):
// started on the main thread, it runs its work through the executor and calls done once.
using SendOperation = std::function<void(http::SendRequestArgs, core::Executor, http::SendDone)>;

class Dispatcher {
 public:
  struct Options {
    std::size_t workers = core::WorkerPool::k_default_threads;
    // nullptr: the process's main-thread queue (GTK's loop, shared with the bridge); else a
    // queue of the dispatcher's own on that context.
    GMainContext* main_context = nullptr;
    SendOperation send;  // empty: the backend's engine
  };

  explicit Dispatcher(Backend backend);
  Dispatcher(Backend backend, Options options);
  // Stops the pool and drains the lanes as stop() does; answers not yet delivered are dropped
  // with a queue of its own (they stay in the shared one).
  // Destroy it on the main thread once the loop has stopped.
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Call on the main context's thread. True: the call is handled and `reply` answers it
  // (at once for a command without disk work, else from the main queue when its work ends). False:
  // the name is unknown (matched byte for byte), `reply` is left untouched and the caller answers
  // with its not-found error.
  bool dispatch(const std::string& command, const core::Json& args, CommandReply reply);

  // At exit: cancels every send and ends every transfer at once, then stops the worker pool
  // and waits for the (short) tasks that run, and for the store commands already called to
  // reach the disk. A task command after it is answered with an error at once. The quick
  // commands go on working.
  void stop();

  // The FIFO by which tasks reach the main thread; a message a task sends before its answer
  // must go through it too, so that it arrives first.
  core::MainQueue& main_queue() { return *main_; }

 private:
  void start_send(const core::Json& args, CommandReply reply);
  void start_download(const core::Json& args, CommandReply reply);

  Backend backend_;
  SendOperation send_;
  // Held weakly by the answers of sends in flight, which the network thread may still end
  // after the dispatcher is gone; the process's queue itself is never destroyed.
  std::shared_ptr<core::MainQueue> main_;
  core::SerialExecutor log_lane_;  // after main_: their last answers still find it
  core::SerialExecutor display_lane_;
  // Shared with the executors of sends in flight, which may outlive the dispatcher by a
  // moment on the network thread (they are refused once the pool has stopped).
  std::shared_ptr<core::WorkerPool> pool_;  // after main_: stopped first
  bool stopped_ = false;
  // Set at stop: downloads in flight end and remove their partial files.
  std::shared_ptr<std::atomic<bool>> download_cancel_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace quvo::app
