#include "core/private_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <system_error>

namespace quvo::core {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t k_chunk = std::size_t{1} << 20;

Error not_regular() { return Error{"not a regular file", k_not_regular_file}; }

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return ok_status();
}

bool is_private_dir_of_user(const fs::path& dir) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Our data files and directories only: what belongs to someone else is left as it is.
void tighten(int fd, const struct stat& st, mode_t mode) {
  if (st.st_uid == ::geteuid() && (st.st_mode & 07777) != mode) (void)::fchmod(fd, mode);
}

// A regular file opened without blocking; O_NONBLOCK is dropped again once it is known to be
// one (it means nothing for regular files, but keeps later code honest).
Result<UniqueFd> open_regular(const fs::path& file, int flags, bool private_file) {
  // Something else in its place is not opened at all (a device may act on open); the check
  // after the open covers a swap in between.
  struct stat before {};
  const bool follow = (flags & O_NOFOLLOW) == 0;
  if ((follow ? ::stat(file.c_str(), &before) : ::lstat(file.c_str(), &before)) == 0) {
    if (S_ISDIR(before.st_mode)) return os_error(EISDIR);
    if (!S_ISREG(before.st_mode) && !S_ISLNK(before.st_mode)) return not_regular();
  }
  UniqueFd fd(::open(file.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
  if (!fd) return os_error(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return os_error(errno);
  if (S_ISDIR(st.st_mode)) return os_error(EISDIR);
  if (!S_ISREG(st.st_mode)) return not_regular();
  if (private_file) tighten(fd.get(), st, 0600);
  (void)::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool is_temporary_of(std::string_view name, std::string_view file_name) {
  // ".<file_name>.<digits>.tmp"
  if (!name.starts_with('.')) return false;
  name.remove_prefix(1);
  if (!name.starts_with(file_name)) return false;
  name.remove_prefix(file_name.size());
  if (!name.starts_with('.') || !name.ends_with(".tmp")) return false;
  const std::string_view digits = name.substr(1, name.size() - 5);
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string os_error_text(int err) {
  return std::system_category().message(err) + " (os error " + std::to_string(err) + ")";
}

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

Status UniqueFd::close() {
  const int fd = release();
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return os_error(errno);
  return ok_status();
}

Result<std::string> read_file(const fs::path& file, const ReadOptions& options) {
  auto fd = open_regular(file, O_RDONLY | (options.follow_symlink ? 0 : O_NOFOLLOW),
                         options.private_file);
  if (!fd) return Error{fd.error(), fd.error_code()};
  const auto too_large = [&] {
    return Error{"larger than " + std::to_string(options.max_bytes) + " bytes", k_file_too_large};
  };
  struct stat st {};
  if (::fstat(fd.value().get(), &st) == 0 &&
      static_cast<std::uint64_t>(st.st_size) > options.max_bytes)
    return too_large();
  std::string out;
  // The size is a hint only: the file may grow or shrink while it is read. Read straight into
  // the result, a chunk at a time, so a large file is copied once.
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  for (;;) {
    if (options.cancelled && options.cancelled()) return Error{"cancelled", k_read_cancelled};
    const std::size_t at = out.size();
    out.resize(at + k_chunk);
    const ssize_t n = ::read(fd.value().get(), out.data() + at, k_chunk);
    if (n < 0) {
      out.resize(at);
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    out.resize(at + static_cast<std::size_t>(n));
    if (n == 0) break;
    if (out.size() > options.max_bytes) return too_large();
  }
  return out;
}

std::optional<std::string> read_whole_file(const fs::path& file) {
  auto text = read_file(file);
  if (!text) return std::nullopt;
  return std::move(text.value());
}

Status ensure_private_dir(const fs::path& dir) {
  if (dir.empty()) return Error{"no directory", ENOENT};
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) return os_error(ENOTDIR);
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) (void)::chmod(dir.c_str(), 0700);
    return ok_status();
  }
  const fs::path parent = dir.parent_path();
  if (!parent.empty() && parent != dir) {
    // An ancestor that exists is not ours to tighten (~/.local/share, /tmp).
    struct stat pst {};
    if (::stat(parent.c_str(), &pst) != 0) {
      if (auto made = ensure_private_dir(parent); !made) return made;
    } else if (!S_ISDIR(pst.st_mode)) {
      return os_error(ENOTDIR);
    }
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return os_error(errno);
  if (::stat(dir.c_str(), &st) != 0) return os_error(errno);
  if (!S_ISDIR(st.st_mode)) return os_error(ENOTDIR);
  return ok_status();
}

Status append_private(const fs::path& file, std::string_view bytes) {
  auto fd = open_regular(file, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, true);
  if (!fd) return Error{fd.error(), fd.error_code()};
  struct stat st {};
  if (::fstat(fd.value().get(), &st) != 0) return os_error(errno);
  // One write call keeps the line whole against other appenders; loop only on a short write.
  auto written = write_all(fd.value().get(), bytes);
  // A full disk may take part of the bytes: cut them off again, so no torn line stays behind.
  if (!written) (void)::ftruncate(fd.value().get(), st.st_size);
  auto closed = fd.value().close();
  return written ? closed : written;
}

Status write_private_atomic(const fs::path& file, std::string_view bytes) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return os_error(EISDIR);
  if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return not_regular();
  const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  fs::path tmp;
  UniqueFd fd;
  for (int attempt = 0; attempt < 8 && !fd; ++attempt) {
    std::string name = ".";
    name.append(file.filename().string()).append(".").append(std::to_string(rng())).append(".tmp");
    tmp = dir / name;
    fd.reset(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd && errno != EEXIST) return os_error(errno);
  }
  if (!fd) return os_error(EEXIST);
  Status done = write_all(fd.get(), bytes);
  if (done && ::fsync(fd.get()) != 0) done = os_error(errno);
  if (auto closed = fd.close(); done && !closed) done = closed;
  if (done && ::rename(tmp.c_str(), file.c_str()) != 0) done = os_error(errno);
  if (!done) ::unlink(tmp.c_str());
  return done;
}

void remove_stale_temporaries(const fs::path& file) {
  const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const std::string name = file.filename().string();
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (!is_temporary_of(it->path().filename().string(), name)) continue;
    struct stat st {};
    // Ours only: a regular file of this user, never through a link.
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlink(it->path().c_str());
  }
}

Result<DataFileLock> DataFileLock::acquire(const fs::path& file) {
  const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const fs::path lock = dir / ("." + file.filename().string() + ".lock");
  auto fd = open_regular(lock, O_RDWR | O_CREAT | O_NOFOLLOW, true);
  if (!fd) return Error{fd.error(), fd.error_code()};
  while (::flock(fd.value().get(), LOCK_EX) != 0) {
    if (errno != EINTR) return os_error(errno);
  }
  return DataFileLock(std::move(fd.value()));
}

std::optional<fs::path> private_temp_dir() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    if (is_private_dir_of_user(runtime)) return fs::path(runtime);
  }
  const fs::path dir = fs::path("/tmp") / ("quvo-" + std::to_string(::geteuid()));
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  // Someone else may have made it first: use it only when it is ours and closed to others.
  if (!is_private_dir_of_user(dir)) return std::nullopt;
  return dir;
}

}  // namespace quvo::core
