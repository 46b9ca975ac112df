/*
 * Keeps the request log as a file with one JSON object per line. build_entry stamps a record with
 * the current time and user, append turns it into a line and writes it under a file lock, and
 * reading walks the file backwards, turning lines into entries again. The path is looked up on
 * each call, and without one, appending and clearing do nothing and reading answers an empty list.
 * The writer and the parser must agree on the key names, or written lines are skipped when read.
 */
#include "request_log/request_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

#include "core/guarded.h"
#include "core/private_files.h"
#include "core/time_format.h"
#include "core/utf8.h"

namespace quvo::request_log {
namespace fs = std::filesystem;
namespace {

// Once per log: a data directory of ours found open to others is tightened to 0700.
void tighten_dir_once(std::atomic<bool>& checked, const fs::path& path) {
  // The exchange sets the flag and fetches its old value in one step, so of several readers
  // arriving together just one goes on.
  if (checked.exchange(true)) return;
  struct stat st {};
  if (::stat(path.parent_path().c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    (void)core::ensure_private_dir(path.parent_path());
}

core::OrderedJson nullable(const std::optional<std::string>& v) {
  return v ? core::OrderedJson(*v) : core::OrderedJson(nullptr);
}

// One line of the file as an entry; nullopt when it is not UTF-8 or not an entry.
std::optional<RequestLogEntry> read_line(std::string_view line) {
  if (!core::is_valid_utf8(line)) return std::nullopt;
  auto json = core::parse_json_strict(line);
  if (!json.ok()) return std::nullopt;
  return entry_from_json(json.value());
}

}  // namespace

RequestLogEntry RequestLog::build_entry(std::string_view method, std::string_view url,
                                        std::uint16_t status, double time_ms,
                                        std::string_view status_text, std::uint64_t size_bytes,
                                        bool use_proxy, std::optional<std::string> client_ip,
                                        std::optional<std::string> error) const {
  // Copies id and label in one hold of the lock, so they come from the same set_user call. If with
  // yields nothing, the entry is built from a default LogUser.
  const LogUser user = LOG_USER->with([](LogUser& u) { return u; }).value_or(LogUser{});
  RequestLogEntry e;
  e.timestamp_utc = core::rfc3339_utc(std::chrono::system_clock::now());
  e.method = core::to_upper_unicode(method);
  e.url = std::string(url);
  e.status = status;
  e.status_text = std::string(status_text);
  e.time_ms = time_ms;
  e.size_bytes = size_bytes;
  e.client_ip = std::move(client_ip);
  e.user_id = user.user_id;
  e.user_label = user.user_label;
  e.use_proxy = use_proxy;
  e.error = std::move(error);
  return e;
}

// Absent optional values are written as null rather than left out, so each line carries the same
// twelve keys.
core::OrderedJson to_json(const RequestLogEntry& e) {
  core::OrderedJson j = core::OrderedJson::object();
  j["timestampUtc"] = e.timestamp_utc;
  j["method"] = e.method;
  j["url"] = e.url;
  j["status"] = e.status;
  j["statusText"] = e.status_text;
  j["timeMs"] = e.time_ms;
  j["sizeBytes"] = e.size_bytes;
  j["clientIp"] = nullable(e.client_ip);
  j["userId"] = nullable(e.user_id);
  j["userLabel"] = nullable(e.user_label);
  j["useProxy"] = e.use_proxy;
  j["error"] = nullable(e.error);
  return j;
}

// JSON escapes line feeds inside strings, so the one added here is the only raw one and marks the
// end of the entry for read_request_logs.
std::string entry_to_json_line(const RequestLogEntry& entry) {
  return core::dump_compact(to_json(entry)) + "\n";
}

std::optional<RequestLogEntry> entry_from_json(const core::Json& value) {
  // The fields flagged true are those that to_json may write as null.
  core::RecordReader r(value, {{"timestampUtc"},
                               {"method"},
                               {"url"},
                               {"status"},
                               {"statusText"},
                               {"timeMs"},
                               {"sizeBytes"},
                               {"clientIp", true},
                               {"userId", true},
                               {"userLabel", true},
                               {"useProxy"},
                               {"error", true}});
  if (!r.ok()) return std::nullopt;
  auto timestamp = r.text("timestampUtc");
  auto method = r.text("method");
  auto url = r.text("url");
  const auto status = r.u16("status");
  auto status_text = r.text("statusText");
  const auto time_ms = r.number("timeMs");
  const auto size_bytes = r.u64("sizeBytes");
  auto client_ip = r.nullable_text("clientIp");
  auto user_id = r.nullable_text("userId");
  auto user_label = r.nullable_text("userLabel");
  const auto use_proxy = r.boolean("useProxy");
  auto error = r.nullable_text("error");
  // The values are dereferenced below, so this second check has to come after every field has been
  // read; one bad field rejects the whole record.
  if (!r.ok()) return std::nullopt;
  return RequestLogEntry{std::move(*timestamp),
                         std::move(*method),
                         std::move(*url),
                         *status,
                         std::move(*status_text),
                         *time_ms,
                         *size_bytes,
                         std::move(*client_ip),
                         std::move(*user_id),
                         std::move(*user_label),
                         *use_proxy,
                         std::move(*error)};
}

core::Status append_request_log_line(const fs::path& path, std::string_view line) {
  if (auto dir = core::ensure_private_dir(path.parent_path()); !dir) return dir;
  // The size check, the deletion and the append are one step against every other writer,
  // in this process or another (the clear command included).
  auto lock = core::DataFileLock::acquire(path);
  if (!lock) return core::Error{lock.error(), lock.error_code()};
  // No rotation: an oversized log is simply started again.
  struct stat st {};
  // lstat does not follow a symbolic link, so only a regular file is measured and deleted here.
  // The comparison is strict: a log of exactly k_max_log_bytes still takes one more line, and the
  // next append then deletes it. A missing file fails lstat and goes straight to the append.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uintmax_t>(st.st_size) > k_max_log_bytes && ::unlink(path.c_str()) != 0)
    return core::os_error(errno);
  return core::append_private(path, line);
}

// The caller gets no result: success or failure goes only to the listener, if one is set, and the
// listener is not called when there is no path.
void RequestLog::append(const RequestLogEntry& entry) const {
  const auto path = path_.get();
  if (!path) return;
  const core::Status appended = append_request_log_line(*path, entry_to_json_line(entry));
  if (const auto listener = append_listener_.get()) (*listener)(appended);
}

// Answers the newest entries first. The limit counts entries that are kept, so unreadable lines
// and other users' entries do not use it up, and a small limit may still walk the whole file.
std::vector<RequestLogEntry> RequestLog::read_request_logs(
    std::size_t capped_limit, const std::optional<std::string>& user_id) {
  std::vector<RequestLogEntry> out;
  const auto path = path_.get();
  if (!path || capped_limit == 0) return out;
  tighten_dir_once(dir_checked_, *path);
  auto read = core::read_file(*path, {.private_file = true});
  if (!read) return out;
  const std::string* text = &read.value();

  // Walk the lines from the end: the newest readable ones are all that is answered.
  std::string_view rest = *text;
  bool followed_by_line_feed = false;
  while (out.size() < capped_limit) {
    // For "a\nb\n" the first pass sees the empty text after the last line feed, which is no entry,
    // then come "b" and "a".
    const std::size_t nl = rest.rfind('\n');
    std::string_view line = nl == std::string_view::npos ? rest : rest.substr(nl + 1);
    // A carriage return is dropped only as part of a CRLF ending; text after the last line feed
    // has no such ending and is judged as it stands.
    if (followed_by_line_feed && line.ends_with('\r')) line.remove_suffix(1);
    // Each line is judged alone: bytes that are not UTF-8 cost only the line they are in.
    if (auto entry = read_line(line); entry && (!user_id || entry->user_id == user_id))
      out.push_back(std::move(*entry));
    // With no line feed left, the line just judged was the first in the file.
    if (nl == std::string_view::npos) break;
    rest = rest.substr(0, nl);
    followed_by_line_feed = true;
  }
  return out;
}

std::vector<RequestLogEntry> RequestLog::get_request_logs(
    std::optional<std::uint64_t> limit, const std::optional<std::string>& user_id) {
  // No limit means k_default_limit, and larger requests are cut to k_max_limit before the cast. An
  // explicit 0 stays 0 and answers an empty list.
  const std::uint64_t n = std::min(limit.value_or(k_default_limit), k_max_limit);
  return read_request_logs(static_cast<std::size_t>(n), user_id);
}

core::Status RequestLog::clear() const {
  const auto path = path_.get();
  if (!path) return core::ok_status();
  struct stat st {};
  // With no file there is nothing to clear, so the lock is not taken.
  if (::lstat(path->c_str(), &st) != 0) return core::ok_status();
  auto lock = core::DataFileLock::acquire(*path);
  if (!lock) return core::Error{lock.error(), lock.error_code()};
  // The file was seen before the lock was held, so another process may have deleted it since;
  // ENOENT therefore counts as cleared.
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) return core::os_error(errno);
  return core::ok_status();
}

void RequestLog::set_user(std::optional<std::string> user_id,
                          std::optional<std::string> user_label) {
  // Both fields change in one hold of the lock, so build_entry cannot pair a new id with an old
  // label. Passing nullopt removes the old value, and entries already built keep theirs.
  LOG_USER->with([&](LogUser& u) {
    u.user_id = std::move(user_id);
    u.user_label = std::move(user_label);
  });
}

}  // namespace quvo::request_log
