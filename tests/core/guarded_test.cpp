/*
 * Checks that a callback throwing under the lock shuts out later callers, and that a set-once slot
 * refuses a second value.
 */
#include "core/guarded.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace quvo::core {
namespace {

TEST(Guarded, AThrowingHolderBreaksTheLockForEveryone) {
  Guarded<int> g(1);
  EXPECT_EQ(g.with([](int& v) { return ++v; }), std::optional<int>(2));
  EXPECT_THROW(g.with([](int&) -> int { throw std::runtime_error("boom"); }), std::runtime_error);
  EXPECT_TRUE(g.poisoned());
  // After the break, a value-returning call yields nullopt and a void one yields false.
  EXPECT_EQ(g.with([](int& v) { return v; }), std::nullopt);
  EXPECT_FALSE(g.with([](int& v) { v = 5; }));
}

TEST(SetOnce, KeepsTheFirstValue) {
  SetOnce<std::string> s;
  EXPECT_FALSE(s.get());
  EXPECT_TRUE(s.set("a"));
  EXPECT_FALSE(s.set("b"));
  EXPECT_EQ(s.get(), "a");
}

}  // namespace
}  // namespace quvo::core
