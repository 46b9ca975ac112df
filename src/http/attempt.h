#pragma once
// One attempt of a send on one client: files read, redirects followed, response read.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "http/clients.h"
#include "http/transfer.h"
#include "http/types.h"

namespace quvo::http {

// The body parts of a multipart send, file contents read on the calling thread. Fails with
// "Multipart file path is missing" or "Read file failed (<path>): <system text>".
core::Result<std::vector<BodyPart>> read_multipart_parts(
    const std::vector<MultipartPartPayload>& parts);

struct RawResponse {
  int status = 0;
  HeaderList headers;
  std::string body;
  double time_ms = 0;
};

struct RequestSpec {
  std::string method;  // already normalised
  std::string url;
  HeaderList headers;  // as they go out
  std::optional<std::string> body;
  std::optional<std::vector<BodyPart>> multipart;
};

// Sends on the client, following at most 10 redirects, within 20 seconds from `start`.
// Failures: "RequestCancelled", "NetworkError: ..." before a response, the bare description
// of a failure while the body is read.
core::Result<RawResponse> execute(const Client& client, RequestSpec spec,
                                  const std::atomic<bool>* cancel,
                                  std::chrono::steady_clock::time_point start);

core::Result<NativeResponseInfo> to_native_response(RawResponse raw);

// One attempt of the send command: the "Quvo" header, method rules, body or multipart parts.
core::Result<NativeResponseInfo> send_with_client(
    const Client& client, const std::string& method, const std::string& url,
    const HeaderList& headers, const std::optional<std::string>& body,
    const std::optional<std::vector<MultipartPartPayload>>& multipart_parts,
    const std::atomic<bool>& cancel);

}  // namespace quvo::http
