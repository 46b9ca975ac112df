#include "http/network_loop.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quvo::http {
namespace {

struct Job {
  CURL* easy = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  const bool* watching = nullptr;
  NetworkLoop::Outcome outcome;
  std::atomic<bool> done{false};
};

std::atomic<NetworkLoop*> g_running{nullptr};

// The caller keeps its own reference, so the job outlives the notification.
void finish(const std::shared_ptr<Job>& job, CURLcode code, bool cancelled) {
  job->outcome.code = code;
  job->outcome.cancelled = cancelled;
  job->done.store(true, std::memory_order_release);
  job->done.notify_one();
}

}  // namespace

struct NetworkLoop::Impl {
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::vector<std::shared_ptr<Job>> pending;
  std::atomic<bool> has_pending{false};
  bool stopping = false;
  std::thread thread;

  void loop() {
    std::unordered_map<CURL*, std::shared_ptr<Job>> active;
    std::vector<std::shared_ptr<Job>> fresh;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        fresh.swap(pending);
        has_pending.store(false, std::memory_order_relaxed);
      }
      for (auto& job : fresh) {
        if (curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
          finish(job, CURLE_FAILED_INIT, false);
          continue;
        }
        active.emplace(job->easy, job);
      }
      fresh.clear();

      drop_cancelled(active);
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      bool finished_any = false;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        const auto job = it->second;
        const CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, job->easy);
        active.erase(it);
        finish(job, code, false);
        finished_any = true;
      }
      drop_cancelled(active);

      // Sends often come one after another: when the last transfer has just ended, wait a
      // moment for the next one awake, which saves this thread a wake-up per request.
      if (finished_any && active.empty() && spin_for_next()) continue;

      bool watched = false;
      for (const auto& [easy, job] : active) watched = watched || *job->watching;
      // The 25 ms bound covers a flag set without a wake-up; a cancel command also wakes us.
      curl_multi_poll(multi, nullptr, 0, watched ? 25 : 1000, nullptr);
    }
    for (const auto& [easy, job] : active) {
      curl_multi_remove_handle(multi, easy);
      finish(job, CURLE_ABORTED_BY_CALLBACK, false);
    }
    std::lock_guard lock(mutex);
    for (auto& job : pending) finish(job, CURLE_ABORTED_BY_CALLBACK, false);
    pending.clear();
  }

  bool spin_for_next() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    while (std::chrono::steady_clock::now() < until) {
      if (has_pending.load(std::memory_order_relaxed)) return true;
      std::this_thread::yield();  // a busy machine's other threads go first
    }
    return false;
  }

  void drop_cancelled(std::unordered_map<CURL*, std::shared_ptr<Job>>& active) {
    for (auto it = active.begin(); it != active.end();) {
      const auto job = it->second;
      if (*job->watching && job->cancel && job->cancel->load()) {
        // CURLOPT_QUICK_EXIT lets this return at once even while a name lookup hangs.
        curl_multi_remove_handle(multi, job->easy);
        it = active.erase(it);
        finish(job, CURLE_ABORTED_BY_CALLBACK, true);
      } else {
        ++it;
      }
    }
  }
};

NetworkLoop::NetworkLoop() : impl_(new Impl) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  impl_->multi = curl_multi_init();
  curl_multi_setopt(impl_->multi, CURLMOPT_MAXCONNECTS, 64L);
  impl_->thread = std::thread([this] { impl_->loop(); });
  g_running.store(this);
}

NetworkLoop::~NetworkLoop() {
  g_running.store(nullptr);
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  curl_multi_wakeup(impl_->multi);
  impl_->thread.join();
  curl_multi_cleanup(impl_->multi);
  delete impl_;
}

NetworkLoop& NetworkLoop::instance() {
  static NetworkLoop loop;
  return loop;
}

void NetworkLoop::wake_if_running() {
  if (NetworkLoop* loop = g_running.load()) curl_multi_wakeup(loop->impl_->multi);
}

NetworkLoop::Outcome NetworkLoop::run(CURL* easy, const std::atomic<bool>* cancel,
                                      const bool* watching) {
  auto job = std::make_shared<Job>();
  job->easy = easy;
  job->cancel = cancel;
  job->watching = watching;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopping) return {CURLE_ABORTED_BY_CALLBACK, false};
    impl_->pending.push_back(job);
    impl_->has_pending.store(true, std::memory_order_relaxed);
  }
  curl_multi_wakeup(impl_->multi);
  // A loopback answer often comes back within a few hundred microseconds: spin briefly
  // before sleeping, which saves a wake-up of this thread.
  const auto spin_until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
  while (!job->done.load(std::memory_order_acquire) &&
         std::chrono::steady_clock::now() < spin_until) {
    std::this_thread::yield();
  }
  job->done.wait(false, std::memory_order_acquire);
  return job->outcome;
}

}  // namespace quvo::http
