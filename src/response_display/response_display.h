#pragma once
// The response display store: per display key, what a tab's response panel showed last, kept
// in one JSON file (STORE_PATH) for the current local day, at most 50 keys, least recently
// used first. Every command reads the file and, when it changes something, rewrites it whole
// (atomically), all under STORE_LOCK and, for a change, the file's lock across processes (the
// window and quvo-invoke may share a store). The first command of a store object removes the
// temporary files of killed writers and tightens the directory to 0700.
//
// A writing command fails when the change cannot be written ("Response display store write
// failed: <the system's text> (os error <n>)") or when something other than a regular file is
// in the store's place ("Response display store read failed: <path> is not a regular file");
// the reading commands then answer as for a missing store. The commands block on disk: the
// dispatcher runs them off the main thread.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/guarded.h"
#include "core/json.h"
#include "core/result.h"

namespace quvo::response_display {

struct StoredResponseInfo {
  std::uint16_t status = 0;
  std::string status_text;
  bool ok = false;
  double time_ms = 0;
  std::uint64_t size_bytes = 0;
  std::map<std::string, std::string> headers;
  std::string body;
  std::string content_type;

  bool operator==(const StoredResponseInfo&) const = default;
};

struct StoredFailedRequest {
  std::string method;
  std::string url;

  bool operator==(const StoredFailedRequest&) const = default;
};

struct ResponseDisplayEntry {
  std::optional<StoredResponseInfo> response;
  std::optional<std::string> error_message;
  std::optional<StoredFailedRequest> failed_request;
  bool cancelled = false;

  // Nothing to show: no response, no error, not cancelled (a failed request alone is not kept).
  bool is_empty() const { return !response && !error_message && !cancelled; }
  bool operator==(const ResponseDisplayEntry&) const = default;
};

using Entries = std::map<std::string, ResponseDisplayEntry>;

struct DisplayStore {
  std::string day;                 // today_key() of the day the content was started
  std::vector<std::string> order;  // least recently used first
  Entries entries;

  bool operator==(const DisplayStore&) const = default;
};

struct ResponseDisplaySnapshot {
  std::vector<std::string> order;
  Entries entries;

  bool operator==(const ResponseDisplaySnapshot&) const = default;
};

inline constexpr std::size_t k_max_keys = 50;
inline constexpr std::size_t k_max_body_bytes = 48'000;
inline constexpr std::string_view k_truncation_marker = "\n\u2026 [truncated for storage]";

inline constexpr std::string_view k_path_not_initialized =
    "Response display store path not initialized";
inline constexpr std::string_view k_lock_poisoned = "Response display store lock poisoned";

// Written forms: keys in order, null for an absent value.
core::OrderedJson to_json(const StoredResponseInfo& response);
core::OrderedJson to_json(const StoredFailedRequest& request);
core::OrderedJson to_json(const ResponseDisplayEntry& entry);
core::OrderedJson to_json(const DisplayStore& store);
core::OrderedJson to_json(const ResponseDisplaySnapshot& snapshot);

// Read forms: an object (keys in any order, unknown keys ignored, `response`, `errorMessage`
// and `failedRequest` may be missing) or an array of the values in key order. The error text
// says what made the record unreadable (for the dispatcher's argument error).
core::Result<ResponseDisplayEntry> read_entry(const core::Json& value);
core::Result<DisplayStore> read_display_store(const core::Json& value);

// The store in the file, or an empty store of day when the file is missing, unreadable,
// malformed anywhere, or of another day.
DisplayStore read_store(const std::filesystem::path& path, std::string day);
// Replaces the file with the store (temporary file and rename), creating its directory.
// Fails with "Response display store write failed: " and the system's text.
core::Status write_store(const std::filesystem::path& path, const DisplayStore& store);
// Moves key to the end of order (removing every earlier occurrence).
void promote_key(std::vector<std::string>& order, std::string_view key);
// The body cut to at most k_max_body_bytes at a character boundary, plus the marker; a body
// within the limit is returned unchanged.
std::string cut_body(std::string body);

// The store of one data file: one for the application (its set-up fixes the path), one for
// each quvo-invoke run.
class ResponseDisplayStore {
 public:
  using Clock = std::chrono::system_clock::time_point (*)();
  using Lock = core::Guarded<core::Unit>;  // STORE_LOCK guards the file, not a value

  // clock: behind today_key (nullptr: the system's); lock: a fresh one unless the caller holds
  // it too.
  explicit ResponseDisplayStore(Clock clock = nullptr,
                                std::shared_ptr<Lock> lock = std::make_shared<Lock>())
      : clock_(clock), lock_(std::move(lock)) {}

  // STORE_PATH: set once at start-up; false (and the first path kept) when already set.
  bool set_path(std::filesystem::path path) { return path_.set(std::move(path)); }
  std::optional<std::filesystem::path> path() const { return path_.get(); }

  // The local calendar date, "%Y-%m-%d".
  std::string today_key() const;

  // The five commands.
  std::optional<ResponseDisplayEntry> get(std::string_view key);
  core::Status set(std::string_view key, ResponseDisplayEntry entry);
  core::Status touch(std::string_view key);
  core::Status clear(std::string_view key);
  ResponseDisplaySnapshot load();

 private:
  template <class F>
  core::Status change(F&& change);

  Clock clock_;
  std::shared_ptr<Lock> lock_;
  core::SetOnce<std::filesystem::path> path_;
  std::atomic<bool> swept_{false};
};

}  // namespace quvo::response_display
