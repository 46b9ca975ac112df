#include "core/private_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace quvo::core {
namespace {
namespace fs = std::filesystem;

class PrivateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quvo-core-test-XXXXXX";
    root_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root_); }
  static unsigned mode_of(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
  fs::path root_;
};

TEST_F(PrivateFiles, CreatesOwnerOnlyDirectoriesAndFiles) {
  const fs::path dir = root_ / "a" / "b";
  ASSERT_TRUE(ensure_private_dir(dir));
  EXPECT_EQ(mode_of(root_ / "a"), 0700u);
  EXPECT_EQ(mode_of(dir), 0700u);
  ASSERT_TRUE(append_private(dir / "log", "one\n"));
  ASSERT_TRUE(write_private_atomic(dir / "store", "{}"));
  EXPECT_EQ(mode_of(dir / "log"), 0600u);
  EXPECT_EQ(mode_of(dir / "store"), 0600u);
}

TEST_F(PrivateFiles, AtomicWriteReplacesAndLeavesNoTemporaries) {
  const fs::path f = root_ / "store";
  ASSERT_TRUE(write_private_atomic(f, "old"));
  ASSERT_TRUE(write_private_atomic(f, "new content"));
  EXPECT_EQ(read_whole_file(f), "new content");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator{}), 1);
}

TEST_F(PrivateFiles, DoesNotFollowASymlinkedDataFile) {
  const fs::path target = root_ / "target";
  ASSERT_TRUE(write_private_atomic(target, "secret"));
  fs::create_symlink(target, root_ / "link");
  EXPECT_FALSE(append_private(root_ / "link", "x\n"));
  EXPECT_FALSE(read_whole_file(root_ / "link"));
  EXPECT_EQ(read_whole_file(target), "secret");
}

TEST_F(PrivateFiles, ConcurrentAppendsNeverInterleave) {
  const fs::path f = root_ / "log";
  const std::string line(3000, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) append_private(f, std::string(1, char('a' + t)) + line + "\n");
    });
  }
  for (auto& th : threads) th.join();
  const std::string all = *read_whole_file(f);
  std::size_t lines = 0;
  for (std::size_t pos = 0; pos < all.size(); ++lines) {
    const std::size_t end = all.find('\n', pos);
    ASSERT_EQ(end - pos, line.size() + 1);
    pos = end + 1;
  }
  EXPECT_EQ(lines, 400u);
}

TEST_F(PrivateFiles, TempDirIgnoresARuntimeDirOpenToOthers) {
  const fs::path open_dir = root_ / "runtime";
  fs::create_directory(open_dir);
  ::chmod(open_dir.c_str(), 0777);
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", open_dir.c_str(), 1);
  const auto dir = private_temp_dir();
  ::chmod(open_dir.c_str(), 0700);
  ASSERT_TRUE(dir);
  EXPECT_NE(*dir, open_dir);
  EXPECT_EQ(mode_of(*dir) & 077, 0u);
  EXPECT_EQ(private_temp_dir(), open_dir);  // once closed to others it is used
  if (old)
    ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace quvo::core
