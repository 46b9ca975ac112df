#pragma once
// A display store in a fresh temporary directory, with a clock the test can move.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "response_display/response_display.h"

namespace quvo::response_display::test_support {

inline const std::chrono::system_clock::time_point kStart =
    std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours{12};
inline std::chrono::system_clock::time_point g_now = kStart;

inline std::chrono::system_clock::time_point test_clock() { return g_now; }

inline ResponseDisplayEntry response_entry(std::string body, std::uint16_t status = 200) {
  ResponseDisplayEntry e;
  e.response = StoredResponseInfo{status,
                                  "OK",
                                  true,
                                  12.5,
                                  body.size(),
                                  {{"content-type", "text/plain"}, {"x-id", "1"}},
                                  std::move(body),
                                  "text/plain"};
  return e;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quvo-store-test-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    file_ = root_ / "data" / "com.quvo.desktop" / "response_display.json";
    reset_store_for_test();
    g_now = kStart;
    set_clock_for_test(&test_clock);
    ASSERT_TRUE(set_store_path(file_));
  }
  void TearDown() override {
    reset_store_for_test();
    set_clock_for_test(nullptr);
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;
  std::filesystem::path file_;
};

}  // namespace quvo::response_display::test_support
