#pragma once
// One exchange with a server (one hop of a redirect chain) on the network thread.
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "http/clients.h"
#include "http/types.h"

namespace quvo::http {

struct BodyPart {
  bool is_file = false;
  std::string field_name;
  std::string file_name;  // file parts only
  std::string data;
};

struct HopRequest {
  const ClientConfig* client = nullptr;
  std::string method;  // already normalised
  std::string url;
  HeaderList headers;
  const std::string* body = nullptr;                 // raw body, or null
  const std::vector<BodyPart>* multipart = nullptr;  // multipart body, or null
  long timeout_ms = 20000;
  const std::atomic<bool>* cancel = nullptr;  // watched until the final response headers
};

struct HopResult {
  enum class Kind {
    failed,      // no response (error is the transfer's description)
    cancelled,   // the flag was set before or as the response headers arrived
    redirect,    // a followed redirect: status and redirect_url
    response,    // final response headers arrived and the body was read
    body_failed  // final response headers arrived, reading the body failed (error)
  };
  Kind kind = Kind::failed;
  std::string error;
  int status = 0;
  std::string redirect_url;
  HeaderList headers;  // kept fields of the final response
  std::string body;
  std::chrono::steady_clock::time_point headers_at;
};

HopResult run_hop(const HopRequest& request);

}  // namespace quvo::http
