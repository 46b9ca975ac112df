/*
 * The worker sleeps on wake_ until a task or the stop flag arrives, runs one task with mutex_
 * released, and signals idle_ when the queue runs dry.
 */
#include "core/serial_executor.h"

#include <utility>

namespace quvo::core {

SerialExecutor::SerialExecutor() : thread_([this] { work(); }) {}

SerialExecutor::~SerialExecutor() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SerialExecutor::submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void SerialExecutor::drain() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the last task has left it but may still be running, which busy_
  // shows.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void SerialExecutor::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to run
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    try {
      task();
    } catch (...) {  // NOLINT(bugprone-empty-catch): one failing task must not end the rest
    }
    // Frees the task's captures while unlocked, so a destructor among them may call submit without
    // deadlock.
    task = nullptr;
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace quvo::core
