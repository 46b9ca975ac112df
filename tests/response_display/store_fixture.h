#pragma once
// A display store in a fresh temporary directory, with a clock the test can move.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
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

// A store of its own for each test, on the test's clock, at a file in a fresh directory; the
// commands are called by their names.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quvo-store-test-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    file_ = root_ / "data" / "com.quvo.desktop" / "response_display.json";
    g_now = kStart;
    ASSERT_TRUE(set_store_path(file_));
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  ResponseDisplayStore& store() { return *store_; }
  // A new store without a path and with an unbroken lock, as in a new process.
  void reset_store() {
    lock_ = std::make_shared<ResponseDisplayStore::Lock>();
    store_ = std::make_unique<ResponseDisplayStore>(&test_clock, lock_);
  }
  bool set_store_path(std::filesystem::path path) { return store_->set_path(std::move(path)); }
  std::optional<std::filesystem::path> store_path() const { return store_->path(); }
  std::string today_key() const { return store_->today_key(); }
  DisplayStore read_store(const std::filesystem::path& path) const {
    return response_display::read_store(path, store_->today_key());
  }
  std::optional<ResponseDisplayEntry> get_response_display(std::string_view key) {
    return store_->get(key);
  }
  core::Status set_response_display(std::string_view key, ResponseDisplayEntry entry) {
    return store_->set(key, std::move(entry));
  }
  core::Status touch_response_display(std::string_view key) { return store_->touch(key); }
  core::Status clear_response_display(std::string_view key) { return store_->clear(key); }
  ResponseDisplaySnapshot load_response_display_store() { return store_->load(); }

  std::shared_ptr<ResponseDisplayStore::Lock> lock_ =
      std::make_shared<ResponseDisplayStore::Lock>();
  std::unique_ptr<ResponseDisplayStore> store_ =
      std::make_unique<ResponseDisplayStore>(&test_clock, lock_);

  std::filesystem::path root_;
  std::filesystem::path file_;
};

}  // namespace quvo::response_display::test_support
