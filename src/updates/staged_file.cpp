#include "updates/staged_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace quvo::updates {
namespace fs = std::filesystem;

core::Result<StagedFile> StagedFile::create(fs::path staging, fs::path target, mode_t mode) {
  // A stale staging file of an earlier run (or anything an attacker left in its place) goes;
  // O_EXCL | O_NOFOLLOW then makes sure the file written is a new one of ours.
  if (::unlink(staging.c_str()) != 0 && errno != ENOENT) return core::os_error(errno);
  const int fd =
      ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return core::os_error(errno);
  return StagedFile(core::UniqueFd(fd), std::move(staging), std::move(target));
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      staging_(std::move(other.staging_)),
      target_(std::move(other.target_)),
      size_(other.size_),
      done_(other.done_) {
  other.done_ = true;
}

StagedFile::~StagedFile() { discard(); }

core::Status StagedFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return core::os_error(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    size_ += static_cast<std::uint64_t>(n);
  }
  return core::ok_status();
}

core::Result<std::string> StagedFile::read_back() const { return core::read_file(staging_); }

core::Status StagedFile::commit() {
  if (done_) return core::Error{"the staged file is gone"};
  if (::fsync(fd_.get()) != 0) return core::os_error(errno);
  if (auto closed = fd_.close(); !closed) return closed;
  if (::rename(staging_.c_str(), target_.c_str()) != 0) return core::os_error(errno);
  done_ = true;
  // The rename itself survives a crash only once the directory has reached the disk.
  const fs::path dir = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
  if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
    (void)::fsync(d);
    ::close(d);
  }
  return core::ok_status();
}

void StagedFile::discard() {
  if (done_) return;
  done_ = true;
  fd_.reset();
  (void)::unlink(staging_.c_str());
}

}  // namespace quvo::updates
