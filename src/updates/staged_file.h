#pragma once
// A file written beside the one it will replace: created exclusively (never through a symbolic
// link), filled piece by piece, then made durable and renamed over its target in one step, so
// the target holds either its old bytes or all the new ones, never a part. Dropped without a
// commit, the staging file is removed.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/private_files.h"
#include "core/result.h"

namespace quvo::updates {

class StagedFile {
 public:
  // Creates `staging` (removing a stale file of that name first) with the given mode. Fails
  // with the system's text.
  static core::Result<StagedFile> create(std::filesystem::path staging,
                                         std::filesystem::path target, mode_t mode);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  ~StagedFile();

  core::Status write(std::string_view bytes);
  std::uint64_t size() const { return size_; }
  const std::filesystem::path& staging() const { return staging_; }
  // The bytes written so far, read back (for a check that needs the whole file).
  core::Result<std::string> read_back() const;

  // fsync, close, rename over the target, fsync of the directory.
  core::Status commit();
  // Removes the staging file now.
  void discard();

 private:
  StagedFile(core::UniqueFd fd, std::filesystem::path staging, std::filesystem::path target)
      : fd_(std::move(fd)), staging_(std::move(staging)), target_(std::move(target)) {}
  core::UniqueFd fd_;
  std::filesystem::path staging_;
  std::filesystem::path target_;
  std::uint64_t size_ = 0;
  bool done_ = false;
};

}  // namespace quvo::updates
