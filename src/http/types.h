#pragma once
// The records that cross between the interface and the engine.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quvo::http {

// Header fields as an ordered list of name and value; names are exact text (no case folding).
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct MultipartPartPayload {
  std::string kind;  // "file" makes a file part; any other text a text part
  std::string field_name;
  std::optional<std::string> value;
  std::optional<std::string> file_path;
  std::optional<std::string> file_name;
};

// The arguments of the send command, in the order the command takes them.
struct SendRequestArgs {
  std::string request_id;
  std::string method;
  std::string url;
  HeaderList headers;
  std::optional<std::string> body;
  std::optional<std::vector<MultipartPartPayload>> multipart_parts;
  bool use_system_proxy = false;
  std::optional<std::string> custom_proxy_url;
  std::optional<std::string> custom_proxy_username;
  std::optional<std::string> custom_proxy_password;
  bool log_request = false;
};

struct NativeResponseInfo {
  std::string body;
  std::string content_type;
  std::uint16_t status = 0;
  std::string status_text;
  double time_ms = 0;
  std::uint64_t size_bytes = 0;
  HeaderList headers;  // lower-case names, each once
};

}  // namespace quvo::http
