#pragma once
// Files on disk: the one reader (regular files only, never blocking on a FIFO or a device, a
// size limit and a cancel check), and the program's data files: owner-only (created 0600 in
// a 0700 directory, and tightened to that when found looser), never followed through a
// symbolic link, appended with one write, rewritten atomically, and locked across processes
// for a read-modify-write.
//
// Failures are values: the message is the reason without the path, so that each caller
// names its own context; a system failure reads "<the system's text> (os error <n>)" and
// carries the error number as the code.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/result.h"

namespace quvo::core {

// "Permission denied (os error 13)".
std::string os_error_text(int err);
inline Error os_error(int err) { return Error{os_error_text(err), err}; }

// Codes of the failures that are not the system's (system ones are errno values, positive).
inline constexpr int k_not_regular_file = -1;
inline constexpr int k_file_too_large = -2;
inline constexpr int k_read_cancelled = -3;

// A file descriptor, closed once.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1);
  // close(2)'s own result, for writers that must know the data reached the file.
  Status close();

 private:
  int fd_ = -1;
};

struct ReadOptions {
  std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max();
  // Asked before each chunk; true ends the read with k_read_cancelled. Empty: never.
  std::function<bool()> cancelled = {};
  // Follow a symbolic link in the last component (a file the user picked), or refuse it.
  bool follow_symlink = false;
  // One of our data files: tightened to 0600 when it is ours and open to others.
  bool private_file = false;
};

// The whole file. Opened non-blocking, so a FIFO or a device in its place is refused at once
// ("not a regular file", k_not_regular_file) rather than waited on; a directory fails with the
// system's EISDIR, a missing file with ENOENT; a file over max_bytes fails with "larger than
// <n> bytes" (k_file_too_large). std::bad_alloc is left to the caller.
Result<std::string> read_file(const std::filesystem::path& file, const ReadOptions& options = {});

// read_file with the defaults, nullopt on any failure (for callers that treat every failure
// alike).
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

// Creates dir and any missing ancestors (those created are 0700); an existing dir of this user
// that is open to others is tightened to 0700. Something other than a directory in its place
// fails with ENOTDIR.
Status ensure_private_dir(const std::filesystem::path& dir);

// Appends bytes with a single write() on an O_APPEND descriptor (created 0600), so concurrent
// appenders never interleave. Refuses what is not a regular file without blocking on it. A
// failed append (a full disk taking part of the bytes) cuts the file back to its length before
// the write; callers that share the file hold its DataFileLock, so no other line is cut.
Status append_private(const std::filesystem::path& file, std::string_view bytes);

// Replaces the file's whole content through a temporary file in the same directory
// (".<name>.<n>.tmp") and a rename, so a crash or a full disk leaves either the old or the new
// content. Created 0600. Something other than a regular file in its place is refused (a
// directory with EISDIR).
Status write_private_atomic(const std::filesystem::path& file, std::string_view bytes);

// Removes the temporary files that write_private_atomic left for this file when its writer
// was killed. Call it holding the file's DataFileLock, so no live writer's file goes.
void remove_stale_temporaries(const std::filesystem::path& file);

// An exclusive advisory lock (flock) on ".<name>.lock" beside a data file, held until
// destroyed: every read-modify-write of the file, in this process or another, holds it.
// Threads of one process exclude each other too (each lock is its own open file). Blocks
// until the lock is free; the directory must exist.
class DataFileLock {
 public:
  static Result<DataFileLock> acquire(const std::filesystem::path& file);

 private:
  explicit DataFileLock(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

// The private per-user temporary directory: $XDG_RUNTIME_DIR when it is an absolute,
// user-owned directory, else /tmp/quvo-<uid>, created 0700 and checked to be a real directory
// owned by this user and closed to others. nullopt when no such directory can be had.
std::optional<std::filesystem::path> private_temp_dir();

}  // namespace quvo::core
