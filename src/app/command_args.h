#pragma once
// The native commands' argument reader: the shell's reader (shell/arg_reader.h) and the kinds
// only the native commands take (request headers, multipart parts, a display entry), with the
// same refusal texts. Pure: no I/O, no display.
#include <optional>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "http/types.h"
#include "response_display/response_display.h"
#include "shell/arg_reader.h"

namespace quvo::app {

using shell::ChannelRef;
using shell::k_channel_key;

class ArgReader : public shell::ArgReader {
 public:
  using shell::ArgReader::ArgReader;

  std::optional<http::HeaderList> headers(std::string_view key);
  std::optional<std::optional<std::vector<http::MultipartPartPayload>>> part_list(
      std::string_view key);
  std::optional<response_display::ResponseDisplayEntry> display_entry(std::string_view key);
};

}  // namespace quvo::app
