#pragma once
// One attempt of a send on one client: files read, redirects followed, response read. Nothing
// here waits on the network: transfers run on the network thread, and the blocking or
// lengthy parts (file reads, decoding) through the executor the caller hands in.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/url.h"
#include "core/worker_pool.h"
#include "http/clients.h"
#include "http/transfer.h"
#include "http/types.h"

namespace quvo::http {

// The largest file a multipart file part may carry.
inline constexpr std::uint64_t k_file_part_limit = std::uint64_t{256} << 20;

// The body parts of a multipart send, file contents read on the calling thread. Only regular
// files within k_file_part_limit are read, and the read stops once *cancel is true. Fails with
// "Multipart file path is missing", "Read file failed (<path>): <reason>" or "RequestCancelled".
core::Result<std::vector<BodyPart>> read_multipart_parts(
    const std::vector<MultipartPartPayload>& parts, const std::atomic<bool>* cancel = nullptr);

struct RawResponse {
  int status = 0;
  HeaderList headers;
  std::string body;
  double time_ms = 0;
};

struct RequestSpec {
  std::string method;  // already normalised
  core::HttpUrl url;
  HeaderList headers;  // as they go out
  std::shared_ptr<const std::string> body;
  std::shared_ptr<const std::vector<BodyPart>> multipart;
  // Every hop, redirects included, must be https (downloads of what the program runs).
  bool https_only = false;
  std::shared_ptr<BodyStream> body_stream;  // null: the body is kept in the response
  // When not zero, the send is bounded by its progress instead of the 20-second total: it
  // fails once nothing arrives for this long (a large download on a slow line).
  std::chrono::seconds stall_limit{0};
};

using RawDone = std::function<void(core::Result<RawResponse>)>;

// Sends on the client, following at most 10 redirects, within 20 seconds from `start` (or
// within the request's stall limit); done runs on the network thread. Failures: "RequestCancelled",
// "NetworkError: ..." before a response, the bare description of a failure while the body is read.
void execute(const Client& client, RequestSpec spec,
             std::shared_ptr<const std::atomic<bool>> cancel,
             std::chrono::steady_clock::time_point start, RawDone done);

core::Result<NativeResponseInfo> to_native_response(RawResponse raw);

// What every attempt of one send sends: the caller's method, the parsed URL, headers and body.
struct Outgoing {
  std::string method;
  core::HttpUrl url;
  HeaderList headers;
  std::shared_ptr<const std::string> body;  // null when absent
  std::optional<std::vector<MultipartPartPayload>> multipart_parts;
};

using ResponseDone = std::function<void(core::Result<NativeResponseInfo>)>;

// One attempt of the send command: the "Quvo" header, method rules, body or multipart parts.
// Files are read on the calling thread (call it on the executor when there are any); done runs
// once, on the network thread for a short answer, else on the executor.
void send_with_client(const Client& client, std::shared_ptr<const Outgoing> request,
                      std::shared_ptr<const std::atomic<bool>> cancel, core::Executor executor,
                      ResponseDone done);

}  // namespace quvo::http
