// A writer killed at any moment must leave a store that still reads: the old one or the new.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "core/json.h"
#include "core/private_files.h"
#include "response_display/response_display.h"
#include "store_fixture.h"

namespace quvo::response_display {
namespace {
using test_support::response_entry;
using test_support::StoreTest;

[[noreturn]] void rewrite_forever(ResponseDisplayStore& store) {
  for (unsigned i = 0;; ++i) {
    // Large bodies make each rewrite long enough to be cut in the middle.
    const std::string body(20'000 + (i % 7) * 4'000, static_cast<char>('a' + i % 26));
    (void)store.set("tab:" + std::to_string(i % 60), response_entry(body));
  }
}

TEST_F(StoreTest, AKilledWriterNeverLeavesABrokenStore) {
  ASSERT_TRUE(set_response_display("tab:seed", response_entry("seed")).ok());
  std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> pause_us(0, 25'000);

  for (int round = 0; round < 60; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) rewrite_forever(store());
    ::usleep(static_cast<useconds_t>(pause_us(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const auto text = core::read_whole_file(file_);
    ASSERT_TRUE(text) << "round " << round;
    const auto json = core::parse_json_strict(*text);
    ASSERT_TRUE(json.ok()) << "round " << round << ": " << json.error().substr(0, 200);
    const auto store = read_display_store(json.value());
    ASSERT_TRUE(store.ok()) << "round " << round << ": " << store.error();
    EXPECT_FALSE(store.value().order.empty());
    EXPECT_LE(store.value().order.size(), k_max_keys);
  }
}

}  // namespace
}  // namespace quvo::response_display
