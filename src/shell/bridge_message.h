#pragma once
// The bridge between the page and the native side, without WebKit: the per-process token, the
// page script that holds it, the checks every message passes and the texts that go back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace quvo::shell {

// 32 random bytes as hex, from the kernel's generator.
std::string new_bridge_token();

// The name of the script-message handler (window.webkit.messageHandlers.<name>).
inline constexpr std::string_view k_bridge_handler = "quvo";

// The top-frame script defining window.__QUVO_SHELL__ and window.__QUVO__, with the token in
// its closure.
std::string bridge_script(std::string_view token);

// Where a message came from, as WebKit reports it: the address of the page in the web view's
// top frame.
struct MessageOrigin {
  std::string page_uri;
};

struct BridgeMessage {
  std::string command;
  core::Json args;  // always an object
};

// The message is the JSON text {"token", "command", "args"}. Refused: not that shape, a wrong
// or missing token, or a page that is not the application's own.
core::Result<BridgeMessage> read_bridge_message(std::string_view text, std::string_view token,
                                                const MessageOrigin& origin);

// A channel argument {"__quvoChannel": id}; nullopt for anything else.
std::optional<std::uint64_t> channel_id(const core::Json& value);

// The answer the page script reads: {"value": ...} or {"error": "..."}.
std::string answer_text(const core::OrderedJson& value);
std::string error_text(std::string_view message);
// The answer as the page takes it. Below k_streamed_answer_bytes: the answer text, for the
// message reply. From there on, a frame for the page's reader worker, which fetches it as a
// stream, packed (see answer_packing.h): the answer text with its longest UTF-8 text written
// as "", a line end, the JSON path to that text (keys and indexes under "value"; null when
// there is none), a line end, and the text's own bytes, so the largest part is neither escaped
// here nor parsed there. An error when the frame could not be packed.
struct PageAnswer {
  std::string text;
  bool streamed = false;
};
core::Result<PageAnswer> page_answer(const core::OrderedJson& value);
// The reply that sends the page to fetch its answer text from url: {"stream": url}.
std::string stream_reply_text(const std::string& url);

// The script that hands channel messages and events to the page: {"channel": id, "message"}
// or {"event": name, "payload"}.
std::string delivery_script(std::string_view token, const core::OrderedJson& delivery);

}  // namespace quvo::shell
