#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>

namespace quvo::core {
namespace {

using namespace std::chrono_literals;

TEST(WorkerPool, RunsTasksConcurrentlyOffTheCallingThread) {
  WorkerPool pool(4);
  ASSERT_EQ(pool.size(), 4u);
  // Four tasks that each wait for all four to have started: only a real pool of four ends.
  std::atomic<int> started{0};
  std::mutex m;
  std::set<std::thread::id> ids;
  std::vector<std::future<void>> done;
  for (int i = 0; i < 4; ++i) {
    auto p = std::make_shared<std::promise<void>>();
    done.push_back(p->get_future());
    ASSERT_TRUE(pool.submit([&, p] {
      ++started;
      while (started.load() < 4) std::this_thread::yield();
      std::lock_guard lock(m);
      ids.insert(std::this_thread::get_id());
      p->set_value();
    }));
  }
  for (auto& f : done) ASSERT_EQ(f.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_FALSE(ids.contains(std::this_thread::get_id()));
}

TEST(WorkerPool, AThrowingTaskLeavesTheWorkerAlive) {
  WorkerPool pool(1);
  ASSERT_TRUE(pool.submit([] { throw std::runtime_error("boom"); }));
  std::promise<void> ran;
  ASSERT_TRUE(pool.submit([&] { ran.set_value(); }));
  EXPECT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);
}

TEST(WorkerPool, ShutdownWaitsForRunningTasksAndDropsQueuedOnes) {
  auto pool = std::make_unique<WorkerPool>(1);
  std::atomic<bool> release{false}, running{false}, finished{false}, queued_ran{false};
  auto owned = std::make_shared<int>(0);  // what a dropped task owns is released
  ASSERT_TRUE(pool->submit([&] {
    running = true;
    while (!release) std::this_thread::yield();
    finished = true;
  }));
  while (!running) std::this_thread::yield();
  ASSERT_TRUE(pool->submit([&, owned] { queued_ran = true; }));
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    release = true;
  });
  pool->shutdown();
  EXPECT_TRUE(finished);
  EXPECT_FALSE(queued_ran);
  EXPECT_EQ(owned.use_count(), 1);
  EXPECT_FALSE(pool->submit([] {}));
  pool->shutdown();  // again: nothing happens
  pool.reset();
  releaser.join();
}

}  // namespace
}  // namespace quvo::core
