/*
 * Keeps a per-key record of what was last displayed in one JSON file that is good for a single
 * local day. Set, touch and clear run through change, which takes the in-process lock, then the
 * file's lock, reads the store, applies a callback and writes the result if the callback asks for
 * it. Get and load take only the in-process lock and write no store. Reading is all or nothing:
 * nested readers report into the outer record, and text that does not parse or carries another day
 * counts as an empty store.
 */
#include "response_display/response_display.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <type_traits>
#include <utility>

#include "core/guarded.h"
#include "core/private_files.h"
#include "core/time_format.h"
#include "core/utf8.h"

namespace quvo::response_display {
namespace fs = std::filesystem;
namespace {

template <class T>
core::OrderedJson nullable(const std::optional<T>& v) {
  if (!v) return nullptr;
  // The branch that does not fit T is discarded at compile time, so a string needs no to_json
  // overload and a record must have one.
  if constexpr (std::is_same_v<T, std::string>) {
    return *v;
  } else {
    return to_json(*v);
  }
}

// Reads a nested record into out, or marks the outer record unreadable with the reason.
template <class T, class ReadFn>
bool read_nested(core::RecordReader& outer, std::string_view key, const core::Json& value,
                 ReadFn read, T& out) {
  auto result = read(value);
  if (!result.ok()) {
    // Each level puts its own key in front, so a bad header object under key "a" ends up as
    // "entries.a: response: invalid type for `headers`: expected an object".
    outer.fail(std::string(key) + ": " + result.error());
    return false;
  }
  out = std::move(result.value());
  return true;
}

core::Result<StoredResponseInfo> read_response(const core::Json& value) {
  // The keys stand in the order to_json writes them; a record given as an array is matched by
  // position, so the two orders must change together.
  core::RecordReader r(value, {{"status"},
                               {"statusText"},
                               {"ok"},
                               {"timeMs"},
                               {"sizeBytes"},
                               {"headers"},
                               {"body"},
                               {"contentType"}});
  if (!r.ok()) return core::Error{r.error()};
  StoredResponseInfo out;
  const auto status = r.u16("status");
  auto status_text = r.text("statusText");
  const auto ok = r.boolean("ok");
  const auto time_ms = r.number("timeMs");
  const auto size_bytes = r.u64("sizeBytes");
  if (const core::Json* headers = r.value("headers")) {
    if (!headers->is_object()) r.fail("invalid type for `headers`: expected an object");
    // r.fail does not leave the function, so the loop tests again for an object, and r.ok() ends
    // it at the first header that is not a string.
    for (auto it = headers->begin(); r.ok() && headers->is_object() && it != headers->end(); ++it) {
      if (!it->is_string()) {
        r.fail("invalid type for header `" + it.key() + "`: expected a string");
      } else {
        out.headers.emplace(it.key(), it->get<std::string>());
      }
    }
  }
  auto body = r.text("body");
  auto content_type = r.text("contentType");
  // The fields above are optionals that may be empty after a failed read; this check has to come
  // before they are dereferenced.
  if (!r.ok()) return core::Error{r.error()};
  out.status = *status;
  out.status_text = std::move(*status_text);
  out.ok = *ok;
  out.time_ms = *time_ms;
  out.size_bytes = *size_bytes;
  out.body = std::move(*body);
  out.content_type = std::move(*content_type);
  return out;
}

core::Result<StoredFailedRequest> read_failed_request(const core::Json& value) {
  core::RecordReader r(value, {{"method"}, {"url"}});
  auto method = r.text("method");
  auto url = r.text("url");
  if (!r.ok()) return core::Error{r.error()};
  return StoredFailedRequest{std::move(*method), std::move(*url)};
}

// Every key of a store's `entries` counts: one unreadable entry rejects the whole store.
bool read_entries(core::RecordReader& outer, const core::Json& value, Entries& out) {
  if (!value.is_object()) {
    outer.fail("invalid type for `entries`: expected an object");
    return false;
  }
  for (auto it = value.begin(); it != value.end(); ++it) {
    ResponseDisplayEntry entry;
    // Entries read before the failing one stay in out; read_display_store drops them with the
    // whole store because outer is now marked as failed.
    if (!read_nested(outer, "entries." + it.key(), *it, read_entry, entry)) return false;
    out.emplace(it.key(), std::move(entry));
  }
  return true;
}

// Fills out in file order and does not look for repeated keys; promote_key and remove_key erase
// every occurrence of a key.
bool read_order(core::RecordReader& outer, const core::Json& value, std::vector<std::string>& out) {
  if (!value.is_array()) {
    outer.fail("invalid type for `order`: expected a list of strings");
    return false;
  }
  for (const auto& key : value) {
    if (!key.is_string()) {
      outer.fail("invalid type in `order`: expected a string");
      return false;
    }
    out.push_back(key.get<std::string>());
  }
  return true;
}

// Takes the key out of both order and entries, which must stay in step because eviction finds its
// victims through order. An unknown key changes nothing.
void remove_key(DisplayStore& store, std::string_view key) {
  std::erase(store.order, key);
  if (const auto it = store.entries.find(std::string(key)); it != store.entries.end()) {
    store.entries.erase(it);
  }
}

// The least recently used keys go, with their entries, until order holds at most k_max_keys.
void evict_beyond_limit(DisplayStore& store) {
  while (store.order.size() > k_max_keys) {
    // The entry goes first because its key is read from the front of order, which the next line
    // destroys. With 51 keys the loop runs once.
    store.entries.erase(store.order.front());
    store.order.erase(store.order.begin());
  }
}

// A body as read back: one that was cut when stored keeps that cut (cutting it again would cut
// into its marker); any other body beyond the limit is cut now.
std::string read_body(std::string body) {
  // The marker takes 28 bytes in UTF-8, so a body of up to 48,028 bytes that ends with it is kept.
  // If a character boundary had put the cut at 47,999, the stored body has 48,027 bytes, and a
  // second cut would leave the marker's line feed in front of a new marker.
  const bool cut_when_stored = body.size() <= k_max_body_bytes + k_truncation_marker.size() &&
                               body.ends_with(k_truncation_marker);
  return cut_when_stored ? body : cut_body(std::move(body));
}

// The store in text, or empty (today's) when it is not one store of today. What is read is held
// to the limits of what is written: a damaged file's body of megabytes never reaches the window.
DisplayStore store_from_text(const std::string& text, DisplayStore empty) {
  const auto json = core::parse_json_strict(text);
  if (!json.ok()) return empty;
  auto store = read_display_store(json.value());
  // This comparison is the daily reset: yesterday's file reads as empty, and the next change that
  // writes replaces it.
  if (!store.ok() || store.value().day != empty.day) return empty;
  for (auto& [key, entry] : store.value().entries) {
    if (entry.response) entry.response->body = read_body(std::move(entry.response->body));
  }
  // Trims only the copy in memory; the file keeps its surplus keys until a command writes the
  // store.
  evict_beyond_limit(store.value());
  return std::move(store.value());
}

// Once per store, before the first command: the temporary files of writers that were
// killed go, and the directory is tightened, both only when the directory exists already.
void prepare_once(std::atomic<bool>& swept, const fs::path& path) {
  // The exchange lets one caller through even when commands start together; the others go on
  // without waiting for the sweep. The flag stays set when the directory is missing, so the sweep
  // is not tried again for this store object.
  if (swept.exchange(true)) return;
  struct stat st {};
  if (::stat(path.parent_path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  (void)core::ensure_private_dir(path.parent_path());
  // The lock is held during the sweep because a writing command holds it too, so the temporary
  // file of a write in progress is not removed. Without the lock the sweep is skipped.
  if (auto lock = core::DataFileLock::acquire(path)) core::remove_stale_temporaries(path);
}

core::Error failed(std::string_view what, const std::string& reason, int code) {
  return core::Error{"Response display store " + std::string(what) + " failed: " + reason, code};
}

// The store as a writing command finds it: like read_store, except that something other than
// a regular file in the store's place is refused rather than replaced.
core::Result<DisplayStore> read_store_to_change(const fs::path& path, std::string day) {
  DisplayStore empty{std::move(day), {}, {}};
  auto text = core::read_file(path, {.private_file = true});
  if (!text) {
    // The later write renames a new file over the path and would displace whatever stands there,
    // so the command stops here. Other read failures, a missing file among them, start from an
    // empty store.
    if (text.error_code() == core::k_not_regular_file)
      return failed("read", path.string() + " is " + text.error(), text.error_code());
    return empty;
  }
  return store_from_text(text.value(), std::move(empty));
}

}  // namespace

core::OrderedJson to_json(const StoredResponseInfo& r) {
  core::OrderedJson j = core::OrderedJson::object();
  j["status"] = r.status;
  j["statusText"] = r.status_text;
  j["ok"] = r.ok;
  j["timeMs"] = r.time_ms;
  j["sizeBytes"] = r.size_bytes;
  // Set before the loop so that a response without headers is written as {}, the object that
  // read_response requires, and not as null.
  j["headers"] = core::OrderedJson::object();
  for (const auto& [name, value] : r.headers) j["headers"][name] = value;
  j["body"] = r.body;
  j["contentType"] = r.content_type;
  return j;
}

core::OrderedJson to_json(const StoredFailedRequest& f) {
  core::OrderedJson j = core::OrderedJson::object();
  j["method"] = f.method;
  j["url"] = f.url;
  return j;
}

// Absent parts are written as null, which read_entry takes as absent again, so an entry survives
// the round trip.
core::OrderedJson to_json(const ResponseDisplayEntry& e) {
  core::OrderedJson j = core::OrderedJson::object();
  j["response"] = nullable(e.response);
  j["errorMessage"] = nullable(e.error_message);
  j["failedRequest"] = nullable(e.failed_request);
  j["cancelled"] = e.cancelled;
  return j;
}

namespace {
core::OrderedJson entries_json(const Entries& entries) {
  // Starting from an object makes an empty map {} instead of null, which read_entries would
  // reject.
  core::OrderedJson j = core::OrderedJson::object();
  for (const auto& [key, entry] : entries) j[key] = to_json(entry);
  return j;
}
}  // namespace

core::OrderedJson to_json(const DisplayStore& s) {
  core::OrderedJson j = core::OrderedJson::object();
  j["day"] = s.day;
  j["order"] = s.order;
  j["entries"] = entries_json(s.entries);
  return j;
}

// The day is left out: the snapshot is already today's.
core::OrderedJson to_json(const ResponseDisplaySnapshot& s) {
  core::OrderedJson j = core::OrderedJson::object();
  j["order"] = s.order;
  j["entries"] = entries_json(s.entries);
  return j;
}

// Only `cancelled` is required. {"cancelled": false} is therefore readable and gives an empty
// entry, which set treats as a removal.
core::Result<ResponseDisplayEntry> read_entry(const core::Json& value) {
  core::RecordReader r(
      value, {{"response", true}, {"errorMessage", true}, {"failedRequest", true}, {"cancelled"}});
  if (!r.ok()) return core::Error{r.error()};
  ResponseDisplayEntry out;
  if (const core::Json* response = r.nullable_value("response")) {
    StoredResponseInfo info;
    if (read_nested(r, "response", *response, read_response, info)) out.response = std::move(info);
  }
  auto error_message = r.nullable_text("errorMessage");
  if (const core::Json* failed = r.nullable_value("failedRequest")) {
    StoredFailedRequest request;
    if (read_nested(r, "failedRequest", *failed, read_failed_request, request)) {
      out.failed_request = std::move(request);
    }
  }
  const auto cancelled = r.boolean("cancelled");
  if (!r.ok()) return core::Error{r.error()};
  // The outer optional says that the field could be read, the inner one whether it held text;
  // after the check above only the inner one can be empty.
  out.error_message = std::move(*error_message);
  out.cancelled = *cancelled;
  return out;
}

core::Result<DisplayStore> read_display_store(const core::Json& value) {
  core::RecordReader r(value, {{"day"}, {"order"}, {"entries"}});
  if (!r.ok()) return core::Error{r.error()};
  DisplayStore out;
  auto day = r.text("day");
  // The returned flags can be ignored here and on the next line, as a failure is also recorded in
  // r and caught by the check that follows.
  if (const core::Json* order = r.value("order")) read_order(r, *order, out.order);
  if (const core::Json* entries = r.value("entries")) read_entries(r, *entries, out.entries);
  if (!r.ok()) return core::Error{r.error()};
  out.day = std::move(*day);
  return out;
}

// Takes no lock itself. Since write_store renames a finished file into place, a reader without the
// file's lock sees the old text or the new one, not a mixture.
DisplayStore read_store(const fs::path& path, std::string day) {
  DisplayStore empty{std::move(day), {}, {}};
  auto text = core::read_file(path, {.private_file = true});
  if (!text) return empty;
  return store_from_text(text.value(), std::move(empty));
}

// Takes no lock either: change holds both locks from its read to this write, so that no other
// writing command's change is lost in between.
core::Status write_store(const fs::path& path, const DisplayStore& store) {
  if (auto dir = core::ensure_private_dir(path.parent_path()); !dir)
    return failed("write", dir.error(), dir.error_code());
  if (auto written = core::write_private_atomic(path, core::dump_compact(to_json(store))); !written)
    return failed("write", written.error(), written.error_code());
  return core::ok_status();
}

// Promoting "a" in [a, b, a, c] gives [b, c, a]. The key must not be a view of an element of
// order, since the erase runs before the key is copied back in.
void promote_key(std::vector<std::string>& order, std::string_view key) {
  std::erase(order, key);
  order.emplace_back(key);
}

std::string cut_body(std::string body) {
  if (body.size() <= k_max_body_bytes) return body;
  // A three-byte character that starts at byte 47,999 would cross the limit, so 47,999 bytes are
  // kept and the result has 48,027. The marker comes on top of the limit, which read_body allows
  // for.
  body.resize(core::utf8_prefix_within(body, k_max_body_bytes));
  body += k_truncation_marker;
  return body;
}

std::string ResponseDisplayStore::today_key() const {
  return core::local_date_key(clock_ ? clock_() : std::chrono::system_clock::now());
}

// Runs change(store) under STORE_LOCK and the file's lock across processes, then writes the
// store back when change answers true: the shared frame of the three writing commands.
template <class F>
core::Status ResponseDisplayStore::change(F&& change) {
  const auto path = path_.get();
  if (!path) return core::Error{std::string(k_path_not_initialized)};
  // Runs before the locks below are taken, so the file lock it uses for the sweep is released
  // again by the time this command acquires its own.
  prepare_once(swept_, *path);
  std::optional<core::Status> done = lock_->with([&](core::Unit&) -> core::Status {
    // The first write may find no directory, and the lock and the file both need one.
    if (auto dir = core::ensure_private_dir(path->parent_path()); !dir)
      return failed("write", dir.error(), dir.error_code());
    auto lock = core::DataFileLock::acquire(*path);
    if (!lock) return failed("write", lock.error(), lock.error_code());
    // The day is taken once both locks are held, so a command that waited past midnight works on
    // the new day's store.
    auto store = read_store_to_change(*path, today_key());
    if (!store) return core::Error{store.error(), store.error_code()};
    // False means that nothing changed: the file is left as it is and the command still succeeds.
    if (!change(store.value())) return core::ok_status();
    return write_store(*path, store.value());
  });
  // An empty result means that the in-process lock was broken and the callback did not run, unlike
  // a status that carries an error of its own.
  if (!done) return core::Error{std::string(k_lock_poisoned)};
  return std::move(*done);
}

// Reading does not promote the key; only set and touch alter the order.
std::optional<ResponseDisplayEntry> ResponseDisplayStore::get(std::string_view key) {
  const auto path = path_.get();
  if (!path) return std::nullopt;
  prepare_once(swept_, *path);
  auto found = lock_->with([&](core::Unit&) -> std::optional<ResponseDisplayEntry> {
    DisplayStore store = read_store(*path, today_key());
    const auto it = store.entries.find(std::string(key));
    if (it == store.entries.end()) return std::nullopt;
    return std::move(it->second);
  });
  // The outer optional is empty for a broken lock, the inner one for an unknown key; the caller
  // gets nullopt for both.
  return found ? std::move(*found) : std::nullopt;
}

core::Status ResponseDisplayStore::set(std::string_view key, ResponseDisplayEntry entry) {
  // The callback moves out of entry, which works because change calls it at most once.
  return change([&](DisplayStore& store) {
    if (entry.is_empty()) {
      remove_key(store, key);
      return true;
    }
    if (entry.response) entry.response->body = cut_body(std::move(entry.response->body));
    // Promoting before evicting puts the new key last, out of eviction's reach: with 50 keys held,
    // a new one makes 51 and the front one goes.
    promote_key(store.order, key);
    store.entries.insert_or_assign(std::string(key), std::move(entry));
    evict_beyond_limit(store);
    return true;
  });
}

core::Status ResponseDisplayStore::touch(std::string_view key) {
  return change([&](DisplayStore& store) {
    // Without this check an unknown key would enter order with no entry behind it and take up one
    // of the 50 places.
    if (!store.entries.contains(std::string(key))) return false;
    promote_key(store.order, key);
    return true;
  });
}

// Answers true even for an unknown key, so the store is written back either way.
core::Status ResponseDisplayStore::clear(std::string_view key) {
  return change([&](DisplayStore& store) {
    remove_key(store, key);
    return true;
  });
}

ResponseDisplaySnapshot ResponseDisplayStore::load() {
  const auto path = path_.get();
  if (!path) return {};
  prepare_once(swept_, *path);
  auto snapshot = lock_->with([&](core::Unit&) {
    DisplayStore store = read_store(*path, today_key());
    return ResponseDisplaySnapshot{std::move(store.order), std::move(store.entries)};
  });
  // No path, a broken lock and an unreadable file all give the same empty snapshot; load reports
  // no error.
  return snapshot ? std::move(*snapshot) : ResponseDisplaySnapshot{};
}

}  // namespace quvo::response_display
