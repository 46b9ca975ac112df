#pragma once
// A small fixed pool of worker threads for blocking work (sends, downloads, file reads), so
// the main thread never waits on the network.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quvo::core {

// Runs a task on some other thread later; false (and the task dropped unrun) when it cannot.
using Executor = std::function<bool(std::function<void()>)>;

class WorkerPool {
 public:
  static constexpr std::size_t k_default_threads = 4;

  // Starts `threads` workers at once (at least one).
  explicit WorkerPool(std::size_t threads = k_default_threads);
  // Stops the pool as shutdown() does.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues a task; tasks start in the order submitted. False (and the task dropped unrun)
  // once shutdown has begun. An exception that escapes a task is swallowed so that the
  // worker lives on: callers that must answer catch their own.
  bool submit(std::function<void()> task);

  // Refuses new tasks, drops those not yet started, and waits for the running ones to end.
  // Safe to call more than once; never call it from one of the pool's own tasks.
  void shutdown();

  std::size_t size() const { return threads_.size(); }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quvo::core
