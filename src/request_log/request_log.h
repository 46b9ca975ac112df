#pragma once
// The request log: one JSON line per logged send in LOG_PATH, read newest first, cleared on
// request, and the log user that new entries carry. Something other than a regular file in
// the log's place reads as no log and is never written to or waited on; a log or directory of
// ours open to others is tightened to 0600/0700. The reading and clearing block on disk: the
// dispatcher runs them off the main thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/guarded.h"
#include "core/json.h"
#include "core/result.h"

namespace quvo::request_log {

// One logged request; members in the order of the written keys.
struct RequestLogEntry {
  std::string timestamp_utc;  // RFC 3339, UTC, "+00:00"
  std::string method;         // upper-cased
  std::string url;
  std::uint16_t status = 0;  // 0 for a failed send
  std::string status_text;
  double time_ms = 0;
  std::uint64_t size_bytes = 0;
  std::optional<std::string> client_ip;
  std::optional<std::string> user_id;
  std::optional<std::string> user_label;
  bool use_proxy = false;
  std::optional<std::string> error;

  bool operator==(const RequestLogEntry&) const = default;
};

// The largest log file that is still appended to; a bigger one is deleted first.
inline constexpr std::uintmax_t k_max_log_bytes = 5 * 1024 * 1024;
inline constexpr std::uint64_t k_default_limit = 100;
inline constexpr std::uint64_t k_max_limit = 2000;

// Appends one line at path, with the reason of a failure: the size check, the deletion of a
// log of more than k_max_log_bytes and the append hold the log's lock across processes.
core::Status append_request_log_line(const std::filesystem::path& path, std::string_view line);

// The written form: keys in order, every key present (null when absent).
core::OrderedJson to_json(const RequestLogEntry& entry);
// One line of the file: the compact written form and its line feed.
std::string entry_to_json_line(const RequestLogEntry& entry);
// The read form: an object (keys in any order, unknown keys ignored, the four nullable keys
// may be missing) or an array of the twelve values in key order. nullopt when unreadable.
std::optional<RequestLogEntry> entry_from_json(const core::Json& value);

struct LogUser {
  std::optional<std::string> user_id;
  std::optional<std::string> user_label;
};

// The log of one data file and the user its new entries carry: one for the application (its
// set-up fixes the path), one for each quvo-invoke run.
class RequestLog {
 public:
  using UserSlot = core::Guarded<LogUser>;

  // user: where the log user is kept (a fresh one unless the caller holds it too).
  explicit RequestLog(std::shared_ptr<UserSlot> user = std::make_shared<UserSlot>())
      : LOG_USER(std::move(user)) {}

  // LOG_PATH: set once at start-up; false (and the first path kept) when already set.
  bool set_path(std::filesystem::path path) { return path_.set(std::move(path)); }
  std::optional<std::filesystem::path> path() const { return path_.get(); }

  // Stamps the current time and copies the current log user (none when its lock is broken).
  // The method is upper-cased; everything else is taken as given.
  RequestLogEntry build_entry(std::string_view method, std::string_view url, std::uint16_t status,
                              double time_ms, std::string_view status_text,
                              std::uint64_t size_bytes, bool use_proxy,
                              std::optional<std::string> client_ip,
                              std::optional<std::string> error) const;

  // Appends the entry as the log's last line. Never fails: a lost entry never affects the
  // send; the outcome goes only to the append listener. Without a path nothing happens.
  void append(const RequestLogEntry& entry) const;

  // Told the outcome of every append that was tried (on the appending thread), so that the
  // user can hear that entries cannot be stored. Set once; the first listener stays.
  using AppendListener = std::function<void(const core::Status&)>;
  bool set_append_listener(AppendListener listener) {
    return append_listener_.set(std::move(listener));
  }

  // At most capped_limit entries, the last appended first; with user_id, only the entries of
  // that member (the log is the whole machine's). Unreadable lines, those that are not UTF-8
  // included, are skipped one by one (and stay in the file); no path or a missing file gives
  // an empty list.
  std::vector<RequestLogEntry> read_request_logs(
      std::size_t capped_limit, const std::optional<std::string>& user_id = std::nullopt);

  // The `get_request_logs` command: limit 100 when absent, never more than 2000; the limit
  // counts the member's own entries when user_id is given.
  std::vector<RequestLogEntry> get_request_logs(
      std::optional<std::uint64_t> limit, const std::optional<std::string>& user_id = std::nullopt);

  // Deletes the log, holding its lock. Success when no path is set or there is no file; a
  // failed delete fails with the system's text and error number ("Is a directory (os error
  // 21)").
  core::Status clear() const;

  // Replaces the log user with the given values as they are (null clears). Ignored when the
  // lock is broken.
  void set_user(std::optional<std::string> user_id, std::optional<std::string> user_label);

 private:
  core::SetOnce<std::filesystem::path> path_;
  core::SetOnce<AppendListener> append_listener_;
  // The current log user, copied into every new entry; behind its own lock.
  std::shared_ptr<UserSlot> LOG_USER;  // NOLINT(readability-identifier-naming): the log's own name
  std::atomic<bool> dir_checked_{false};
};

}  // namespace quvo::request_log
