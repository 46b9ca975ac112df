#pragma once
// How a command answers its caller, on both sides of the application's dispatcher: the page's
// bridge and quvo-invoke hand one in, the native commands and the plugins answer through it.
// No display.
#include <functional>
#include <optional>
#include <string>

#include "core/json.h"

namespace quvo::shell {

// Sends one message on a caller's channel, keeping the key order of the record it carries;
// callable from any thread.
using ChannelSender = std::function<void(core::OrderedJson message)>;

// Exactly one of resolve and reject is called, once. Answers keep the key order of the records
// they carry. Both may be called from any thread: the bridge's answers and channel messages
// reach the page in the order they were sent, through one queue on the main thread, and are
// dropped when the page has been reloaded.
struct CommandReply {
  std::function<void(const core::OrderedJson&)> resolve;
  std::function<void(const std::string&)> reject;
  // Optional pair: `prepare` turns a value into the caller's answer text on any thread, and
  // `resolve_prepared` answers with that text, also from any thread (the worker that made it),
  // so that a large answer is built and handed over on a worker, never on the main thread.
  // Used only when both are set.
  std::function<std::string(const core::OrderedJson&)> prepare = {};
  std::function<void(std::string)> resolve_prepared = {};
  // A sender for a channel argument of the caller ({"__quvoChannel": id}); nullopt for any
  // other value. Empty when the caller has no channels. Its messages arrive before the call's
  // answer.
  std::function<std::optional<ChannelSender>(const core::Json& arg)> channel = {};
};

}  // namespace quvo::shell
