/*
 * Tests the file helpers that keep data readable by its owner alone: creating directories,
 * appending, replacing atomically, reading, locking and choosing a temporary directory. Each test
 * works in a fresh directory under /tmp, and checks results through file modes, contents and the
 * reported error text and number. The concurrent tests use threads of one process, so they show
 * exclusion between threads and not between processes.
 */
#include "core/private_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace quvo::core {
namespace {
namespace fs = std::filesystem;

// Gives each test its own root directory and removes it with everything inside afterwards.
class PrivateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/quvo-core-test-XXXXXX";
    root_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root_); }
  // Uses lstat, so a symlink reports its own mode and not its target's. The mask drops the file
  // type and keeps the nine permission bits.
  static unsigned mode_of(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
  fs::path root_;
};

TEST_F(PrivateFiles, CreatesOwnerOnlyDirectoriesAndFiles) {
  const fs::path dir = root_ / "a" / "b";
  ASSERT_TRUE(ensure_private_dir(dir).ok());
  // The parent that had to be created on the way is closed to others too, not just the last
  // directory.
  EXPECT_EQ(mode_of(root_ / "a"), 0700u);
  EXPECT_EQ(mode_of(dir), 0700u);
  ASSERT_TRUE(append_private(dir / "log", "one\n").ok());
  ASSERT_TRUE(write_private_atomic(dir / "store", "{}").ok());
  EXPECT_EQ(mode_of(dir / "log"), 0600u);
  EXPECT_EQ(mode_of(dir / "store"), 0600u);
}

TEST_F(PrivateFiles, AtomicWriteReplacesAndLeavesNoTemporaries) {
  const fs::path f = root_ / "store";
  ASSERT_TRUE(write_private_atomic(f, "old").ok());
  ASSERT_TRUE(write_private_atomic(f, "new content").ok());
  EXPECT_EQ(read_whole_file(f), "new content");
  // One entry means only the store itself is left in the directory, with no temporary beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator{}), 1);
}

TEST_F(PrivateFiles, DoesNotFollowASymlinkedDataFile) {
  const fs::path target = root_ / "target";
  ASSERT_TRUE(write_private_atomic(target, "secret").ok());
  fs::create_symlink(target, root_ / "link");
  EXPECT_FALSE(append_private(root_ / "link", "x\n").ok());
  EXPECT_FALSE(read_whole_file(root_ / "link"));
  // The target is unchanged, so the refused append did not write through the link either.
  EXPECT_EQ(read_whole_file(target), "secret");
}

TEST_F(PrivateFiles, ConcurrentAppendsNeverInterleave) {
  const fs::path f = root_ / "log";
  // Long lines make a write split into pieces likely to show. Each record is one letter, 3000 x
  // and a newline, 3002 bytes in all.
  const std::string line(3000, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(append_private(f, std::string(1, char('a' + t)) + line + "\n").ok());
    });
  }
  for (auto& th : threads) th.join();
  const std::string all = *read_whole_file(f);
  std::size_t lines = 0;
  for (std::size_t pos = 0; pos < all.size(); ++lines) {
    const std::size_t end = all.find('\n', pos);
    // A whole record has its newline 3001 bytes after its start. Mixed records would put one at
    // another distance, and a missing newline gives npos, which does not match either.
    ASSERT_EQ(end - pos, line.size() + 1);
    pos = end + 1;
  }
  // 8 threads times 50 appends, so none was lost.
  EXPECT_EQ(lines, 400u);
}

TEST_F(PrivateFiles, SomethingOtherThanARegularFileIsRefusedWithoutBlocking) {
  // A FIFO without a writer (or reader) would hang a blocking open forever.
  const fs::path fifo = root_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path dir = root_ / "dir";
  fs::create_directory(dir);
  struct Case {
    fs::path path;
    std::string error;
    int code;
  } cases[] = {
      {fifo, "not a regular file", k_not_regular_file},
      {fs::path("/dev/null"), "not a regular file", k_not_regular_file},
      {dir, "Is a directory (os error 21)", EISDIR},
  };
  for (const auto& c : cases) {
    const auto read = read_file(c.path);
    ASSERT_FALSE(read.ok()) << c.path;
    EXPECT_EQ(read.error(), c.error) << c.path;
    EXPECT_EQ(read.error_code(), c.code) << c.path;
    const auto appended = append_private(c.path, "x\n");
    ASSERT_FALSE(appended.ok()) << c.path;
    EXPECT_EQ(appended.error(), c.error) << c.path;
    // The replacing write is not tried here, since one that went through could replace a system
    // device.
    if (c.path == "/dev/null") continue;
    const auto written = write_private_atomic(c.path, "x");
    ASSERT_FALSE(written.ok()) << c.path;
    EXPECT_EQ(written.error(), c.error) << c.path;
  }
  // A replacement by rename would have put a regular file in the FIFO's place.
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(PrivateFiles, ReadsWithinALimitAndACancelCheck) {
  const fs::path f = root_ / "f";
  ASSERT_TRUE(write_private_atomic(f, std::string(200'000, 'x')).ok());
  // The limit is inclusive: 200000 bytes pass at 200000 and fail at 199999.
  EXPECT_EQ(read_file(f, {.max_bytes = 200'000}).value().size(), 200'000u);
  const auto big = read_file(f, {.max_bytes = 199'999});
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error(), "larger than 199999 bytes");
  EXPECT_EQ(big.error_code(), k_file_too_large);
  int asked = 0;
  // The check says stop only on its second call, so the read must ask at least twice for this
  // file. A reader that asked just once at the start would return the whole content.
  const auto cancelled = read_file(f, {.cancelled = [&] { return ++asked == 2; }});
  ASSERT_FALSE(cancelled.ok());
  EXPECT_EQ(cancelled.error_code(), k_read_cancelled);
  // A link is followed only when asked for (a file the user picked).
  fs::create_symlink(f, root_ / "link");
  EXPECT_FALSE(read_file(root_ / "link").ok());
  EXPECT_TRUE(read_file(root_ / "link", {.follow_symlink = true}).ok());
}

TEST_F(PrivateFiles, FailuresCarryTheSystemTextAndNumber) {
  const fs::path file = root_ / "file";
  ASSERT_TRUE(write_private_atomic(file, "x").ok());
  // The calls run while the table is being built, so each status is already settled when the loop
  // looks at it.
  struct Case {
    const char* name;
    Status status;
    std::string error;
    int code;
  } cases[] = {
      {"directory in place of a file", ensure_private_dir(file), "Not a directory (os error 20)",
       ENOTDIR},
      {"below a file", ensure_private_dir(file / "sub"), "Not a directory (os error 20)", ENOTDIR},
      {"write below a file", write_private_atomic(file / "store", "x"),
       "Not a directory (os error 20)", ENOTDIR},
      {"append below a file", append_private(file / "log", "x"), "Not a directory (os error 20)",
       ENOTDIR},
      {"name too long", write_private_atomic(root_ / std::string(300, 'n'), "x"),
       "File name too long (os error 36)", ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.status.ok()) << c.name;
    EXPECT_EQ(c.status.error(), c.error) << c.name;
    EXPECT_EQ(c.status.error_code(), c.code) << c.name;
  }
  EXPECT_EQ(read_file(root_ / "missing").error_code(), ENOENT);
}

TEST_F(PrivateFiles, ModesOfExistingDataPathsAreTightened) {
  const fs::path dir = root_ / "data";
  fs::create_directory(dir);
  ::chmod(dir.c_str(), 0755);
  const fs::path log = dir / "log";
  const fs::path store = dir / "store";
  for (const fs::path& p : {log, store}) {
    // The mode is set in a separate step because the one given at creation depends on the umask of
    // whoever runs the tests.
    std::ofstream(p) << "x\n";
    ::chmod(p.c_str(), 0644);
  }
  ::chmod(root_.c_str(), 0755);
  ASSERT_TRUE(ensure_private_dir(dir).ok());
  EXPECT_EQ(mode_of(dir), 0700u);
  ASSERT_TRUE(ensure_private_dir(dir / "sub").ok());
  EXPECT_EQ(mode_of(root_), 0755u);  // what exists above the data directory is not ours
  ASSERT_TRUE(append_private(log, "y\n").ok());
  EXPECT_EQ(mode_of(log), 0600u);
  // With private_file set, even a read tightens the mode; the plain read of the other file below
  // does not.
  ASSERT_TRUE(read_file(store, {.private_file = true}).ok());
  EXPECT_EQ(mode_of(store), 0600u);
  // A file that is not one of ours keeps its mode.
  const fs::path other = dir / "other";
  std::ofstream(other) << "z";
  ::chmod(other.c_str(), 0644);
  ASSERT_TRUE(read_file(other).ok());
  EXPECT_EQ(mode_of(other), 0644u);
}

TEST_F(PrivateFiles, StaleTemporariesOfTheFileAloneAreRemoved) {
  const fs::path file = root_ / "store.json";
  // The pattern is a dot, the file's name, a dot, digits and ".tmp". The second number is the
  // largest of 64 unsigned bits, so long digit runs must match too.
  const std::vector<std::string> stale = {".store.json.123.tmp",
                                          ".store.json.18446744073709551615.tmp"};
  // Each name misses the pattern in one way: no leading dot, another file's name, a letter among
  // the digits, no digits at all, or text after ".tmp". The lock file must also survive.
  const std::vector<std::string> kept = {
      "store.json",         ".store.json.lock", ".other.json.1.tmp", "store.json.1.tmp",
      ".store.json.x1.tmp", ".store.json..tmp", ".store.json.1.tmpx"};
  for (const auto& name : stale) std::ofstream(root_ / name) << "partial";
  for (const auto& name : kept) std::ofstream(root_ / name) << "keep";
  fs::create_directory(root_ / ".store.json.7.tmp");  // not a file of ours: left alone
  remove_stale_temporaries(file);
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(root_ / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(root_ / name)) << name;
  EXPECT_TRUE(fs::is_directory(root_ / ".store.json.7.tmp"));
}

TEST_F(PrivateFiles, TheDataFileLockExcludesOtherHoldersUntilReleased) {
  const fs::path file = root_ / "store.json";
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        // The lock is held until the end of the loop body, so the counter goes down again before
        // the next holder can get in.
        auto lock = DataFileLock::acquire(file);
        // A failed assertion here returns from this thread's lambda only; the other threads and
        // the test go on.
        ASSERT_TRUE(lock.ok()) << lock.error();
        const int now = ++inside;
        int seen = most.load();
        // Records the highest count seen. A failed exchange reloads seen, so the loop ends once
        // this thread's value is stored or another has stored one at least as high. Two holders at
        // once would leave 2.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Giving up the processor while inside gives the other threads a chance to overlap if the
        // lock lets them.
        std::this_thread::yield();
        --inside;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(most.load(), 1);
  // The lock lives in a file of its own next to the data file, and that file stays after release.
  EXPECT_EQ(mode_of(root_ / ".store.json.lock"), 0600u);
}

TEST_F(PrivateFiles, TempDirIgnoresARuntimeDirOpenToOthers) {
  const fs::path open_dir = root_ / "runtime";
  fs::create_directory(open_dir);
  ::chmod(open_dir.c_str(), 0777);
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  // Copied at once, because the setenv below may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", open_dir.c_str(), 1);
  const auto dir = private_temp_dir();
  ::chmod(open_dir.c_str(), 0700);
  ASSERT_TRUE(dir);
  EXPECT_NE(*dir, open_dir);
  EXPECT_EQ(mode_of(*dir) & 077, 0u);
  // The directory is judged afresh on each call, so the earlier refusal is not remembered.
  EXPECT_EQ(private_temp_dir(), open_dir);  // once closed to others it is used
  if (old)
    ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace quvo::core
