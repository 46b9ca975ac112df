// The serial executor behind the store lanes: one task at a time, in submission order, off the
// submitting thread, and nothing dropped when it goes.
#include "core/serial_executor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace quvo::core {
namespace {

TEST(SerialExecutor, RunsEachSubmittersTasksInOrderOneAtATime) {
  std::mutex mutex;
  std::vector<std::vector<int>> seen(4);
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::atomic<bool> on_submitter{false};
  {
    SerialExecutor lane;
    std::vector<std::thread> submitters;
    for (int t = 0; t < 4; ++t) {
      submitters.emplace_back([&, t] {
        const auto self = std::this_thread::get_id();
        for (int i = 0; i < 200; ++i) {
          lane.submit([&, t, i, self] {
            if (++running > 1) overlapped = true;
            if (std::this_thread::get_id() == self) on_submitter = true;
            {
              std::lock_guard lock(mutex);
              seen[t].push_back(i);
            }
            --running;
          });
        }
      });
    }
    for (auto& s : submitters) s.join();
    lane.drain();
    for (const auto& s : seen) EXPECT_EQ(s.size(), 200u);
    // Queued again, and left to the destructor: it runs them, it does not drop them.
    for (int t = 0; t < 4; ++t)
      for (int i = 200; i < 300; ++i)
        lane.submit([&, t, i] {
          std::lock_guard lock(mutex);
          seen[t].push_back(i);
        });
  }
  for (const auto& s : seen) {
    ASSERT_EQ(s.size(), 300u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(s[i], i);
  }
  EXPECT_FALSE(overlapped.load());
  EXPECT_FALSE(on_submitter.load());
}

TEST(SerialExecutor, AThrowingTaskDoesNotStopTheRest) {
  std::atomic<int> ran{0};
  {
    SerialExecutor lane;
    lane.submit([] { throw 1; });
    lane.submit([&] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 1);
}

}  // namespace
}  // namespace quvo::core
