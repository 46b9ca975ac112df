#include "http/network_loop.h"

#include <malloc.h>

#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quvo::http {
namespace {

struct Job {
  CURL* easy = nullptr;
  std::shared_ptr<const std::atomic<bool>> cancel;
  NetworkLoop::Done done;
};

std::atomic<NetworkLoop*> g_running{nullptr};

// A callback that throws (an allocation that failed) must not take the network thread down.
void finish(Job& job, CURLcode code, bool cancelled) {
  try {
    if (job.done) job.done(code, cancelled);
  } catch (...) {  // NOLINT(bugprone-empty-catch): the transfer's owner has nothing to answer with
  }
}

}  // namespace

struct NetworkLoop::Impl {
  CURLM* multi = nullptr;
  mutable std::mutex mutex;
  std::vector<Job> pending;
  bool stopping = false;
  bool abort_requested = false;
  std::atomic<std::size_t> active_count{0};
  std::thread thread;

  void loop() {
    std::unordered_map<CURL*, Job> active;
    std::vector<Job> fresh;
    std::vector<Job> ended;
    for (;;) {
      bool abort = false;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        fresh.swap(pending);
        abort = abort_requested;
        abort_requested = false;
      }
      for (auto& job : fresh) {
        CURL* easy = job.easy;
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
          ended.push_back(std::move(job));
          end_all(ended, CURLE_FAILED_INIT, false);
          continue;
        }
        active.emplace(easy, std::move(job));
      }
      fresh.clear();
      if (abort) {
        take_all(active, ended);
        end_all(ended, CURLE_ABORTED_BY_CALLBACK, false);
      }

      wait_for_cancel(active, ended);
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        const CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, it->first);
        Job job = std::move(it->second);
        active.erase(it);
        active_count.store(active.size());
        finish(job, code, false);
      }
      wait_for_cancel(active, ended);
      active_count.store(active.size());
      // The 25 ms bound covers a flag set without a wake-up; a cancel command also wakes us.
      curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 25, nullptr);
    }
    take_all(active, ended);
    end_all(ended, CURLE_ABORTED_BY_CALLBACK, false);
    std::lock_guard lock(mutex);
    for (auto& job : pending) finish(job, CURLE_ABORTED_BY_CALLBACK, false);
    pending.clear();
  }

  void take_all(std::unordered_map<CURL*, Job>& active, std::vector<Job>& out) {
    for (auto& [easy, job] : active) {
      curl_multi_remove_handle(multi, easy);
      out.push_back(std::move(job));
    }
    active.clear();
    active_count.store(0);
  }

  static void end_all(std::vector<Job>& jobs, CURLcode code, bool cancelled) {
    for (auto& job : jobs) finish(job, code, cancelled);
    jobs.clear();
  }

  // The cancel watch of every transfer in flight: its flag is tested on each turn of the loop,
  // and the loop turns at least every 25 ms while transfers run. A transfer whose flag is set
  // is dropped and ends as cancelled.
  void wait_for_cancel(std::unordered_map<CURL*, Job>& active, std::vector<Job>& ended) {
    for (auto it = active.begin(); it != active.end();) {
      if (it->second.cancel && it->second.cancel->load()) {
        // CURLOPT_QUICK_EXIT lets this return at once even while a name lookup hangs.
        curl_multi_remove_handle(multi, it->first);
        ended.push_back(std::move(it->second));
        it = active.erase(it);
      } else {
        ++it;
      }
    }
    end_all(ended, CURLE_ABORTED_BY_CALLBACK, true);
  }
};

NetworkLoop::NetworkLoop() : impl_(new Impl) {
  // Bodies are large and short-lived: blocks of 4 MiB and more are mapped on their own, so
  // their memory goes back to the system once the answer has gone instead of staying with the
  // thread's heap.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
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

void NetworkLoop::abort_all_if_running() {
  NetworkLoop* loop = g_running.load();
  if (!loop) return;
  {
    std::lock_guard lock(loop->impl_->mutex);
    loop->impl_->abort_requested = true;
  }
  curl_multi_wakeup(loop->impl_->multi);
}

std::size_t NetworkLoop::active_count() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->active_count.load() + impl_->pending.size();
}

void NetworkLoop::start(CURL* easy, std::shared_ptr<const std::atomic<bool>> cancel, Done done) {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->stopping) {
      impl_->pending.push_back(Job{easy, std::move(cancel), std::move(done)});
      done = nullptr;
    }
  }
  if (done) {
    done(CURLE_ABORTED_BY_CALLBACK, false);
    return;
  }
  curl_multi_wakeup(impl_->multi);
}

}  // namespace quvo::http
