#pragma once
// The command dispatcher: the one door from the page to the native backend. It knows the
// native commands by their exact names, reads each command's arguments by kind and in order,
// runs the nine quick commands on the calling (main) thread and starts `send_http_request` at
// once (its transfers run on the network thread, its other work on the worker pool), and
// answers every call it handles exactly once. It needs no window: the shell
// and quvo-invoke drive the same dispatcher.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/main_queue.h"
#include "core/result.h"
#include "core/worker_pool.h"
#include "http/send.h"
#include "http/types.h"

namespace quvo::app {

// How a handled call answers: exactly one of the two is called, once, on the thread of the
// dispatcher's main context.
struct Reply {
  std::function<void(const core::OrderedJson&)> resolve;
  std::function<void(const std::string&)> reject;
  // Optional pair: `prepare` turns a value into the caller's answer text on any thread, and
  // `resolve_prepared` answers with that text. A task's answer uses them when both are set,
  // so that a large answer is built on a worker, never on the main thread.
  std::function<std::string(const core::OrderedJson&)> prepare = {};
  std::function<void(std::string)> resolve_prepared = {};
};

// The operation behind the task command (the real engine unless a test replaces it): started
// on the main thread, it runs its work through the executor and calls done once.
using SendOperation = std::function<void(http::SendRequestArgs, core::Executor, http::SendDone)>;

class Dispatcher {
 public:
  struct Options {
    std::size_t workers = core::WorkerPool::kDefaultThreads;
    GMainContext* main_context = nullptr;  // nullptr: the default context (GTK's loop)
    SendOperation send;                    // empty: http::start_send_http_request
  };

  Dispatcher();
  explicit Dispatcher(Options options);
  // Stops the pool as stop() does, then the queue; answers not yet delivered are dropped.
  // Destroy it on the main thread once the loop has stopped.
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Call on the main context's thread. True: the call is handled and `reply` answers it
  // (at once for a quick command, from the main queue when its task ends). False: the name
  // is unknown (matched byte for byte), `reply` is left untouched and the caller answers
  // with its not-found error.
  bool dispatch(const std::string& command, const core::Json& args, Reply reply);

  // At exit: cancels every send and ends every transfer at once, then stops the worker pool
  // and waits for the (short) tasks that run. Answers not yet delivered are dropped; a task
  // command after it is answered with an error at once. The quick commands go on working.
  void stop();

  // The FIFO by which tasks reach the main thread; a message a task sends before its answer
  // must go through it too, so that it arrives first.
  core::MainQueue& main_queue() { return main_; }

 private:
  void start_send(const core::Json& args, Reply reply);

  SendOperation send_;
  core::MainQueue main_;
  // Shared with the executors of sends in flight, which may outlive the dispatcher by a
  // moment on the network thread (they are refused once the pool has stopped).
  std::shared_ptr<core::WorkerPool> pool_;  // after main_: stopped first
  bool stopped_ = false;
};

}  // namespace quvo::app
