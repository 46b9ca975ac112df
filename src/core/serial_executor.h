#pragma once
// One worker thread that runs its tasks one at a time, in the order they were submitted: the
// disk work of one data file, off the main thread, in the order its commands came. Unlike the
// worker pool it never drops a task: what was submitted runs, also when it is destroyed, so a
// store change that was asked for is never lost at exit.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quvo::core {

class SerialExecutor {
 public:
  SerialExecutor();
  // Runs what is queued, then ends the thread.
  ~SerialExecutor();
  SerialExecutor(const SerialExecutor&) = delete;
  SerialExecutor& operator=(const SerialExecutor&) = delete;

  // Safe from any thread. An exception that escapes a task is swallowed.
  void submit(std::function<void()> task);

  // Waits until every task submitted before the call has run. Never call it from a task.
  void drain();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: started once the rest exists
};

}  // namespace quvo::core
