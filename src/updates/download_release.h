#pragma once
// download_release: fetches one release installer over https into the user's Downloads folder,
// reporting progress at three points: {0, 0, 0} once started, {n, max(declared, n), 95} when
// the whole body is in, {n, n, 100} once the file is in place. The body streams into
// "<name>.part" beside the destination, which is made durable and renamed over the
// destination only when complete; a failed or cancelled download removes the ".part" file and
// leaves the destination as it was.
//
// Answers the number of bytes written, or one of:
//   "Download failed: <why>"            no response (address, connection, TLS, time-out, an
//                                       address that is not https, redirects included)
//   "Download failed (<status> <phrase>)"  a final status outside 200-299 (body not read)
//   "Download read error: <why>"        the body broke off (connection lost, time-out)
//   "Save error: <why>"                 the destination is not a plain file name inside the
//                                       Downloads folder, or the file cannot be written
// The transfer is bounded by stalled progress, not by its total time: a large installer on a
// slow line gets through, one that receives nothing for the stall limit fails with "Download
// read error: " (or "Download failed: " before the response).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "core/worker_pool.h"
#include "updates/release_fetch.h"

namespace quvo::updates {

struct DownloadProgress {
  std::uint64_t loaded = 0;
  std::uint64_t total = 0;
  std::uint8_t percent = 0;
  bool operator==(const DownloadProgress&) const = default;
};
// The channel message: {"loaded", "total", "percent"}, in that order.
core::OrderedJson to_json(const DownloadProgress& progress);

struct DownloadRequest {
  std::string url;
  std::string dest_path;
  std::filesystem::path downloads_dir;              // the one folder the command writes to
  std::shared_ptr<const std::atomic<bool>> cancel;  // optional; true ends the transfer
  std::chrono::seconds stall_limit = k_release_stall_limit;
};

using ProgressSink = std::function<void(const DownloadProgress&)>;
using DownloadDone = std::function<void(core::Result<std::uint64_t>)>;

// Starts the download and returns at once. Progress and done run on the network thread or the
// executor (the final write and rename run there), never on the calling thread after return.
void start_download_release(DownloadRequest request, core::Executor executor, ProgressSink progress,
                            DownloadDone done);

// The same, waiting for the answer (tests and tools).
core::Result<std::uint64_t> download_release(DownloadRequest request, ProgressSink progress);

// The user's Downloads folder (XDG user directory, else ~/Downloads).
std::optional<std::filesystem::path> user_downloads_dir();

// The destination as a path inside downloads_dir, or why not ("Save error: " not included).
core::Result<std::filesystem::path> checked_destination(const std::string& dest_path,
                                                        const std::filesystem::path& downloads_dir);

}  // namespace quvo::updates
