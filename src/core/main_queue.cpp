#include "core/main_queue.h"

#include <glib.h>

#include <utility>

namespace quvo::core {

MainQueue& main_thread_queue() {
  static auto* queue = new MainQueue;  // NOLINT(cppcoreguidelines-owning-memory): never destroyed
  return *queue;
}

MainQueue::MainQueue(GMainContext* context)
    : context_(g_main_context_ref(context ? context : g_main_context_default())) {}

MainQueue::~MainQueue() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    if (pending_) g_source_destroy(pending_.get());
    pending_.reset();
    dropped.swap(items_);
  }
}

// Our own idle source rather than g_main_context_invoke_full: that one runs the function at
// once on the calling thread when that thread may acquire the context (a worker does whenever
// the loop is not running), which would break both the thread rule and the order.
void MainQueue::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(fn));
  if (pending_) return;
  pending_.reset(g_idle_source_new());
  g_source_set_priority(pending_.get(), G_PRIORITY_DEFAULT);
  g_source_set_callback(pending_.get(), &MainQueue::drain, this, nullptr);
  g_source_attach(pending_.get(), context_.get());
}

int MainQueue::drain(void* self) {
  auto* queue = static_cast<MainQueue*>(self);
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(queue->mutex_);
    batch.swap(queue->items_);
    // What is posted from here on goes to a new source that runs after this batch.
    queue->pending_.reset();
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (...) {  // NOLINT(bugprone-empty-catch): one failing answer must not drop the rest
    }
  }
  return G_SOURCE_REMOVE;
}

}  // namespace quvo::core
