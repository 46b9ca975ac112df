/*
 * Downloads a release into the user's Downloads folder, writing to a staging file beside the
 * target that takes the final name only when the transfer has succeeded. start_download_release
 * checks the destination and the address, then hands fetch_release_file a body stream whose
 * callbacks fill a shared Download. When the transfer ends, finish turns the outcome and any
 * stored save error into one call of done. download_release wraps this in a one-worker pool and
 * waits for the answer.
 */
#include "updates/download_release.h"

#include <glib.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <utility>

#include "core/url.h"
#include "http/attempt.h"
#include "http/status_text.h"
#include "updates/release_fetch.h"
#include "updates/staged_file.h"

namespace quvo::updates {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view k_network_prefix = "NetworkError: ";
// Added to the whole file name: "setup.bin" is staged as "setup.bin.part" in the same folder, so
// the final rename stays within one file system.
constexpr std::string_view k_part_suffix = ".part";

// One download in flight; the body-stream callbacks and the end run one after another.
struct Download {
  fs::path target;
  ProgressSink progress;
  DownloadDone done;
  core::Executor executor;
  std::optional<StagedFile> staged;
  // The stream callbacks can only answer true or false, so the reason a save failed is kept here
  // for finish to report.
  std::optional<std::string> save_error;
  int status = 0;
  std::uint64_t declared = 0;

  void report(const DownloadProgress& p) const {
    // A message that cannot be delivered never stops the download.
    try {
      if (progress) progress(p);
    } catch (...) {  // NOLINT(bugprone-empty-catch)
    }
  }
  // Needs target to be set. On false, save_error holds the reason, and callers rely on that when
  // they dereference it.
  bool open_staging() {
    fs::path staging = target;
    staging += std::string(k_part_suffix);
    auto file = StagedFile::create(std::move(staging), target, 0644);
    if (!file) {
      save_error = file.error();
      return false;
    }
    staged.emplace(std::move(file.value()));
    return true;
  }
  // The staging file is discarded before done is called, so it is dealt with by the time the
  // caller hears of the failure.
  void fail(std::string message) {
    if (staged) staged->discard();
    done(core::Error{std::move(message)});
  }
};

bool is_success(int status) { return status >= 200 && status <= 299; }

// A 404 gives "Download failed (404 Not Found)"; a code without a known phrase gets the
// placeholder instead.
std::string status_failure(int status) {
  std::string_view phrase = http::status_text(static_cast<std::uint16_t>(status));
  if (phrase.empty()) phrase = "<unknown status code>";
  return "Download failed (" + std::to_string(status) + " " + std::string(phrase) + ")";
}

// The transfer has ended: the rest, with its fsync and rename, runs on the executor.
void finish(const std::shared_ptr<Download>& d, core::Result<http::RawResponse> raw) {
  // Tested before the transfer's result: a failed save makes a callback return false and ends the
  // transfer early, and the error from that would hide the real cause.
  if (d->save_error) return d->fail("Save error: " + *d->save_error);
  if (!raw) {
    if (raw.error_kind() == core::ErrorKind::Cancelled)
      return d->fail("Download failed: the download was cancelled");
    std::string text = raw.error();
    // The prefix is cut off and the wording changes: "NetworkError: timed out" becomes "Download
    // failed: timed out", while other texts are reported whole as read errors.
    if (text.starts_with(k_network_prefix))
      return d->fail("Download failed: " + text.substr(k_network_prefix.size()));
    return d->fail("Download read error: " + text);
  }
  if (!is_success(raw.value().status)) return d->fail(status_failure(raw.value().status));
  // If the stream's begin never opened a staging file although the status is a success, one is
  // opened now, so an empty file can still be committed.
  if (!d->staged && !d->open_staging()) return d->fail("Save error: " + *d->save_error);
  const std::uint64_t n = d->staged->size();
  // The total is never below what was written: with no declared length and 5000 bytes it reports
  // 5000 of 5000. It stays at 95 percent until the commit has succeeded, and only then goes to
  // 100.
  d->report({n, std::max(d->declared, n), 95});
  if (auto committed = d->staged->commit(); !committed)
    return d->fail("Save error: " + committed.error());
  d->report({n, n, 100});
  d->done(n);
}

}  // namespace

core::OrderedJson to_json(const DownloadProgress& p) {
  core::OrderedJson json = core::OrderedJson::object();
  json["loaded"] = p.loaded;
  json["total"] = p.total;
  json["percent"] = p.percent;
  return json;
}

std::optional<fs::path> user_downloads_dir() {
  // Only an absolute path counts. Without one, "Downloads" under the home directory is used, and
  // without an absolute home there is no answer.
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir && *dir == '/')
    return fs::path(dir);
  const char* home = g_get_home_dir();
  if (!home || *home != '/') return std::nullopt;
  return fs::path(home) / "Downloads";
}

core::Result<fs::path> checked_destination(const std::string& dest_path,
                                           const fs::path& downloads_dir) {
  const fs::path dest(dest_path);
  const std::string name = dest.filename().string();
  // A path ending in a slash has an empty file name and is refused here, as are names with control
  // characters or a backslash.
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     std::none_of(name.begin(), name.end(), [](char c) {
                       return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\';
                     });
  const std::string refused =
      "the installer is saved only under a plain file name in the "
      "Downloads folder (" +
      downloads_dir.string() + "), not " + dest_path;
  if (!dest.is_absolute() || !plain || downloads_dir.empty()) return core::Error{refused};
  std::error_code ec;
  // Both folders are resolved to their real paths before they are compared, so links and ".." in
  // the request make no difference. A folder that does not exist is an error, and a subfolder of
  // Downloads does not match.
  const fs::path parent = fs::canonical(dest.parent_path(), ec);
  if (ec) return core::os_error(ec.value());
  const fs::path downloads = fs::canonical(downloads_dir, ec);
  if (ec) return core::os_error(ec.value());
  if (parent != downloads) return core::Error{refused};
  // The final name must not be a link leading elsewhere, nor anything but a file.
  const auto st = fs::symlink_status(downloads / name, ec);
  if (!ec && st.type() != fs::file_type::regular && st.type() != fs::file_type::not_found)
    return core::Error{refused + " (something other than a file is in its place)"};
  return downloads / name;
}

// A bad destination or address calls done before this function returns; otherwise done is called
// from finish. Each path calls it once.
void start_download_release(DownloadRequest request, core::Executor executor, ProgressSink progress,
                            DownloadDone done) {
  auto d = std::make_shared<Download>();
  d->progress = std::move(progress);
  d->done = std::move(done);
  d->executor = std::move(executor);
  d->report({0, 0, 0});

  auto target = checked_destination(request.dest_path, request.downloads_dir);
  if (!target) return d->fail("Save error: " + target.error());
  d->target = std::move(target.value());
  auto url = core::parse_http_url(request.url);
  if (!url) return d->fail("Download failed: invalid URL: " + url.error());

  auto stream = std::make_shared<http::BodyStream>();
  // The callbacks hold the download weakly: the transfer keeps the stream, the end keeps d.
  std::weak_ptr<Download> weak = d;
  stream->begin = [weak](int status, std::uint64_t declared) {
    auto held = weak.lock();
    if (!held) return false;
    held->status = status;
    held->declared = declared;
    if (!is_success(status)) return false;  // a refused response's body is not read
    return held->open_staging();
  };
  // Bytes are accepted only after begin has opened the staging file. Returning false after a
  // failed write stops the transfer, with the reason left in save_error.
  stream->write = [weak](std::string_view piece) {
    auto held = weak.lock();
    if (!held || !held->staged) return false;
    if (auto written = held->staged->write(piece); !written) {
      held->save_error = written.error();
      return false;
    }
    return true;
  };

  // This closure holds the strong reference that keeps the download alive once the function has
  // returned; the weak pointers in the stream depend on it.
  fetch_release_file(std::move(url.value()), std::move(stream), std::move(request.cancel),
                     request.stall_limit, d->executor,
                     [d](core::Result<http::RawResponse> raw) { finish(d, std::move(raw)); });
}

// Blocks the calling thread for the whole download. The promise can be set only once, so this
// relies on done being called exactly once.
core::Result<std::uint64_t> download_release(DownloadRequest request, ProgressSink progress) {
  core::WorkerPool pool(1);
  std::promise<core::Result<std::uint64_t>> answer;
  auto future = answer.get_future();
  start_download_release(
      std::move(request),
      [&pool](std::function<void()> task) { return pool.submit(std::move(task)); },
      std::move(progress),
      [&answer](core::Result<std::uint64_t> result) { answer.set_value(std::move(result)); });
  return future.get();
}

}  // namespace quvo::updates
