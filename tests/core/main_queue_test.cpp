/*
 * Tests a queue that hands callables from any thread to the thread iterating a GLib main context.
 * Each test posts first and then iterates a private context itself, so the test thread plays the
 * main thread. The checks cover thread, order and what becomes of posts still pending at
 * destruction.
 */
#include "core/main_queue.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quvo::core {
namespace {

// A private context standing in for the main loop's, iterated by the test thread.
struct Context {
  GMainContext* ctx = g_main_context_new();
  ~Context() { g_main_context_unref(ctx); }
  // Each iteration blocks until a source is ready, so a condition that no pending post can fulfil
  // hangs the test instead of failing it.
  void run_until(const std::function<bool()>& done) {
    while (!done()) g_main_context_iteration(ctx, TRUE);
  }
};

TEST(MainQueue, RunsPostsFromManyThreadsOnTheContextThreadInTheirOrder) {
  Context c;
  MainQueue queue(c.ctx);
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<int> off_thread{0};
  // Plain int and plain vectors suffice because the tasks should all run on the test thread; only
  // off_thread must survive a wrong thread.
  int count = 0;
  const auto main_id = std::this_thread::get_id();
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        queue.post([&, t, i] {
          if (std::this_thread::get_id() != main_id) ++off_thread;
          seen[t].push_back(i);
          ++count;
        });
      }
    });
  }
  for (auto& p : posters) p.join();
  // Nothing has run on a poster even though no one was iterating the context meanwhile.
  c.run_until([&] { return count == kThreads * kEach; });
  EXPECT_EQ(off_thread.load(), 0);
  for (const auto& order : seen) {
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(order[i], i);
  }
}

TEST(MainQueue, APostFromTheContextThreadRunsAfterEarlierPostsNotInside) {
  Context c;
  MainQueue queue(c.ctx);
  std::vector<int> order;
  queue.post([&] {
    order.push_back(1);
    queue.post([&] { order.push_back(3); });
    order.push_back(2);
  });
  EXPECT_TRUE(order.empty());
  c.run_until([&] { return order.size() == 3; });
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainQueue, DestroyedWithPendingPostsDropsThem) {
  Context c;
  bool ran = false;
  auto owned = std::make_shared<int>(0);
  {
    MainQueue queue(c.ctx);
    queue.post([&ran, owned] { ran = true; });
  }
  while (g_main_context_iteration(c.ctx, FALSE)) {
  }
  EXPECT_FALSE(ran);
  // Only the local pointer is left, so the dropped callable was destroyed and not just skipped.
  EXPECT_EQ(owned.use_count(), 1);
}

}  // namespace
}  // namespace quvo::core
