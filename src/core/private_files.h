#pragma once
// The data files of the program: owner-only, never followed through a symbolic link, appended
// with one write, rewritten atomically.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quvo::core {

// Creates dir and any missing ancestors; directories this call creates are 0700.
bool ensure_private_dir(const std::filesystem::path& dir);

// Appends bytes with a single write() on an O_APPEND descriptor (created 0600), so concurrent
// appenders never interleave. False on any failure.
bool append_private(const std::filesystem::path& file, std::string_view bytes);

// Replaces the file's whole content through a temporary file in the same directory and a
// rename, so a crash or a full disk leaves either the old or the new content. Created 0600.
bool write_private_atomic(const std::filesystem::path& file, std::string_view bytes);

// The whole file, or nullopt when it cannot be opened or read. Does not follow a final symlink.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

// The private per-user temporary directory: $XDG_RUNTIME_DIR when it is an absolute,
// user-owned directory, else /tmp/quvo-<uid>, created 0700 and checked to be a real directory
// owned by this user and closed to others. nullopt when no such directory can be had.
std::optional<std::filesystem::path> private_temp_dir();

}  // namespace quvo::core
