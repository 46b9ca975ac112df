#include "shell/bridge_message.h"

#include <sys/random.h>

#include <array>

#include "core/hex.h"
#include "shell/navigation.h"

namespace quvo::shell {
namespace {

// The page script; TOKEN is replaced by the per-process token. The message handler and the
// JSON functions are taken before any page script runs, so the page cannot wrap them.
constexpr std::string_view k_script = R"js((() => {
  "use strict";
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.quvo;
  if (!handler) return;
  const token = "TOKEN";
  const post = handler.postMessage.bind(handler);
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const has = Object.prototype.hasOwnProperty;
  const text = (e) => (typeof e === "string" ? e : String((e && e.message) || e));
  const channels = new Map();
  const listeners = new Map();
  let nextId = 1;

  const invoke = (command, args = {}) => {
    let message;
    try {
      message = stringify({ token, command: String(command), args: args == null ? {} : args });
    } catch (e) {
      return Promise.reject(text(e));
    }
    return post(message).then((reply) => {
      const answer = parse(reply);
      if (has.call(answer, "error")) throw answer.error;
      return answer.value;
    }, (e) => {
      throw text(e);
    });
  };

  class Channel {
    #id;
    constructor(onmessage) {
      this.#id = nextId++;
      this.onmessage = onmessage;
      channels.set(this.#id, this);
    }
    get id() {
      return this.#id;
    }
    toJSON() {
      return { __quvoChannel: this.#id };
    }
  }

  const listen = (event, handler) => {
    const name = String(event);
    const id = nextId++;
    let set = listeners.get(name);
    if (!set) listeners.set(name, (set = new Map()));
    set.set(id, handler);
    return invoke("plugin:event|listen", { event: name, handler: id }).then(() => {
      let done = false;
      return () => {
        if (done) return;
        done = true;
        set.delete(id);
        invoke("plugin:event|unlisten", { event: name, eventId: id }).catch(() => {});
      };
    }, (e) => {
      set.delete(id);
      throw e;
    });
  };

  const emit = (event, payload) =>
    invoke("plugin:event|emit", { event: String(event), payload: payload === undefined ? null : payload })
      .then(() => undefined);

  const deliver = (t, d) => {
    if (t !== token || !d) return;
    if (has.call(d, "channel")) {
      const c = channels.get(d.channel);
      if (c && typeof c.onmessage === "function") c.onmessage(d.message);
      return;
    }
    const set = listeners.get(d.event);
    if (!set) return;
    for (const [id, fn] of [...set]) {
      try {
        fn({ event: d.event, id, payload: d.payload });
      } catch (e) {
        console.error(e);
      }
    }
  };

  Object.defineProperty(window, "__QUVO_IPC__", { value: deliver });
  Object.defineProperty(window, "__QUVO__", {
    value: Object.freeze({ invoke, Channel, listen, emit }),
    enumerable: true,
  });
  Object.defineProperty(window, "__QUVO_SHELL__", { value: true, enumerable: true });
})();
)js";

bool same_token(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

std::string new_bridge_token() {
  std::array<unsigned char, 32> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  std::string hex;
  for (unsigned char b : bytes) {
    hex += core::hex_digit(b >> 4U);
    hex += core::hex_digit(b);
  }
  return hex;
}

std::string bridge_script(std::string_view token) {
  std::string script(k_script);
  const std::size_t at = script.find("TOKEN");
  script.replace(at, 5, token);
  return script;
}

core::Result<BridgeMessage> read_bridge_message(std::string_view text, std::string_view token,
                                                const MessageOrigin& origin) {
  if (!is_app_page(origin.page_uri))
    return core::Error{"the shell answers only the application's own page"};
  auto parsed = core::parse_json_strict(text);
  if (!parsed) return core::Error{"malformed bridge message: " + parsed.error()};
  core::Json& message = parsed.value();
  if (!message.is_object()) return core::Error{"malformed bridge message"};
  const auto t = message.find("token");
  if (t == message.end() || !t->is_string() || !same_token(t->get_ref<const std::string&>(), token))
    return core::Error{"the shell refused a message without its token"};
  const auto command = message.find("command");
  if (command == message.end() || !command->is_string())
    return core::Error{"a bridge message must name its command"};
  BridgeMessage out{std::move(command->get_ref<std::string&>()), core::Json::object()};
  const auto args = message.find("args");
  if (args != message.end() && !args->is_null()) {
    if (!args->is_object())
      return core::Error{"the arguments of " + out.command + " must be an object"};
    // Moved, not copied: the page's arguments may be large.
    out.args = std::move(*args);
  }
  return out;
}

std::optional<std::uint64_t> channel_id(const core::Json& value) {
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  const auto id = value.find("__quvoChannel");
  if (id == value.end() || !id->is_number_integer() || id->get<std::int64_t>() < 0)
    return std::nullopt;
  return id->get<std::uint64_t>();
}

std::string answer_text(const core::OrderedJson& value) {
  return core::dump_compact(core::OrderedJson{{"value", value}});
}

std::string error_text(std::string_view message) {
  return core::dump_compact(core::Json{{"error", std::string(message)}});
}

std::string delivery_script(std::string_view token, const core::Json& delivery) {
  return "window.__QUVO_IPC__ && window.__QUVO_IPC__(\"" + std::string(token) + "\", " +
         core::dump_compact(delivery) + ");";
}

}  // namespace quvo::shell
