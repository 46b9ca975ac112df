#pragma once
// One exchange with a server (one hop of a redirect chain), run on the network thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/url.h"
#include "http/clients.h"
#include "http/types.h"

namespace quvo::http {

struct BodyPart {
  bool is_file = false;
  std::string field_name;
  std::string file_name;  // file parts only
  std::string data;
};

// The largest response body the engine keeps; a longer one fails the send.
inline constexpr std::uint64_t k_body_limit = std::uint64_t{256} << 20;
// The start of the failure text of a body over the limit.
inline constexpr std::string_view k_body_limit_failure =
    "NetworkError: the response body is larger than the limit of ";
// The start of the failure text when memory runs out for a response.
inline constexpr std::string_view k_out_of_memory_failure = "NetworkError: not enough memory";

// A final response's body handed on as it arrives instead of being kept (a download to disk).
struct BodyStream {
  // Called once the final response's head is in, with its status and declared length (0 when
  // it declares none); false: the body is not read and the hop ends as a response without one.
  std::function<bool(int status, std::uint64_t declared_length)> begin;
  // Each piece of the body; false stops the transfer (the hop fails as body_failed).
  std::function<bool(std::string_view piece)> write;
};

struct HopRequest {
  explicit HopRequest(Client c) : client(std::move(c)) {}
  Client client;
  std::string method;  // already normalised
  core::HttpUrl url;
  HeaderList headers;
  std::shared_ptr<const std::string> body;                 // raw body, or null
  std::shared_ptr<const std::vector<BodyPart>> multipart;  // multipart body, or null
  long timeout_ms = 20000;                                 // 0: none
  // When not zero: the hop fails once less than a byte a second arrives for this long.
  long stall_seconds = 0;
  std::shared_ptr<const std::atomic<bool>> cancel;  // watched until the transfer ends
  std::uint64_t body_limit = k_body_limit;
  std::shared_ptr<BodyStream> body_stream;  // null: the body is kept in the result
};

struct HopResult {
  enum class Kind {
    Failed,     // no response (error is the transfer's description)
    Cancelled,  // the flag was set before the transfer ended
    Redirect,   // a followed redirect: status and redirect_url
    Response,   // final response headers arrived and the body was read
    BodyFailed  // final response headers arrived, reading the body failed (error)
  };
  Kind kind = Kind::Failed;
  std::string error;
  int status = 0;
  std::string redirect_url;
  HeaderList headers;  // kept fields of the final response
  std::string body;
  std::chrono::steady_clock::time_point headers_at;
};

// Starts the hop and returns at once; done runs once, on the network thread.
void start_hop(HopRequest request, std::function<void(HopResult)> done);

// The header lines as the transfer library is given them ("Name;" for an empty value).
std::vector<std::string> header_lines(const HeaderList& headers, bool multipart);

}  // namespace quvo::http
