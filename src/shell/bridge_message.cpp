/*
 * Defines both ends of the talk between page and shell: the script injected into the page, the
 * checks on what it sends, and the texts sent back. Incoming text passes through
 * read_bridge_message, which gives a command with its arguments or an error. Outgoing values pass
 * through page_answer, which returns plain JSON when small and otherwise a packed frame with the
 * longest text set apart from the rest. The reader in the script takes that frame to pieces again,
 * so the order of its parts here and there must change together. The functions share no mutable
 * state.
 */
#include "shell/bridge_message.h"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/hex.h"
#include "core/large_buffer.h"
#include "core/utf8.h"
#include "shell/answer_packing.h"
#include "shell/answer_stream.h"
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

  // A large answer is read, inflated and parsed off the page's thread, which would stall for
  // seconds; it comes deflated, so its stream through the page's thread is short, and in
  // pieces that helpers of the reader inflate side by side.
  const readerCode = `
  // Inflated in pieces of 64 KB: the scheme's own small parts, one piece of it all, or the
  // response's text() take several times as long.
  const inflate = (packed) => {
    let at = 0;
    const parts = new ReadableStream({
      pull(c) {
        if (at >= packed.length) return c.close();
        c.enqueue(packed.subarray(at, at + 65536));
        at += 65536;
      },
    });
    return new Response(parts.pipeThrough(new DecompressionStream("deflate-raw"))).arrayBuffer();
  };
  const fault = (e) => String((e && e.message) || e);
  const helperCode = "const inflate = " + inflate + "; const fault = " + fault + ";" +
    "onmessage = (m) => inflate(new Uint8Array(m.data.packed)).then(" +
    "(bytes) => postMessage({ n: m.data.n, bytes }, [bytes]), (e) => postMessage({ n: m.data.n, error: fault(e) }));";
  const helpers = [];
  const inflating = new Map();
  let nextPiece = 0;
  let helperUrl = null;
  const startHelper = () => {
    helperUrl = helperUrl || URL.createObjectURL(new Blob([helperCode], { type: "text/javascript" }));
    const helper = new Worker(helperUrl);
    helper.onmessage = (m) => {
      const pending = inflating.get(m.data.n);
      inflating.delete(m.data.n);
      if (m.data.error !== undefined) pending.reject(m.data.error);
      else pending.resolve(m.data.bytes);
    };
    helper.onerror = () => {
      for (const pending of inflating.values()) pending.reject("the answer could not be read");
      inflating.clear();
    };
    return helper;
  };
  // One piece in a helper, four at most; here where workers cannot start workers.
  const inflateAside = (packed) => {
    try {
      if (helpers.length < 4 && typeof Worker === "function") helpers.push(startHelper());
    } catch (e) {}
    if (helpers.length === 0) return inflate(packed);
    const n = nextPiece++;
    const own = packed.slice();
    return new Promise((resolve, reject) => {
      inflating.set(n, { resolve, reject });
      helpers[n % helpers.length].postMessage({ n, packed: own.buffer }, [own.buffer]);
    });
  };
  // The packed text: the sizes of its pieces, a line end, the pieces; inflated into one.
  const unpack = (packed) => {
    const bytes = new Uint8Array(packed);
    const line = bytes.indexOf(10);
    if (line < 0) throw "the answer could not be read (no pieces)";
    const sizes = new TextDecoder().decode(bytes.subarray(0, line)).split(",").map(Number);
    let at = line + 1;
    const pieces = sizes.map((size) => bytes.subarray(at, (at += size)));
    if (pieces.length === 1) return inflate(pieces[0]);
    return Promise.all(pieces.map(inflateAside)).then((inflated) => {
      const whole = new Uint8Array(inflated.reduce((n, piece) => n + piece.byteLength, 0));
      let to = 0;
      for (const piece of inflated) {
        whole.set(new Uint8Array(piece), to);
        to += piece.byteLength;
      }
      return whole.buffer;
    });
  };
  onmessage = (m) => {
    const { id, url } = m.data;
    fetch(url).then((r) => {
      if (!r.ok) throw "the answer could not be read (" + r.status + ")";
      return r.arrayBuffer();
    }).then(unpack).then((inflated) => {
      const bytes = new Uint8Array(inflated);
      // The frame: the answer with its longest text left out, the path to that text, the text.
      const decoder = new TextDecoder();
      const head = bytes.indexOf(10);
      const next = bytes.indexOf(10, head + 1);
      if (head < 0 || next < 0) throw "the answer could not be read (no frame)";
      const answer = JSON.parse(decoder.decode(bytes.subarray(0, head)));
      const path = JSON.parse(decoder.decode(bytes.subarray(head + 1, next)));
      // The text goes over as its bytes, handed over, not copied: the page decodes them in a
      // fraction of the time it takes to take in a copied text of tens of megabytes.
      postMessage({ id, answer, path, bytes: inflated, from: next + 1 }, [inflated]);
    }).then(() => undefined, (e) => postMessage({ id, error: fault(e) }));
  };`;
  const readerUrl = URL.createObjectURL(new Blob([readerCode], { type: "text/javascript" }));
  const PageWorker = Worker;
  const Decoder = TextDecoder;
  const define = Object.defineProperty;

  // Tasks of the page's thread that come straight after whatever is waiting (keys, frames):
  // timers would hold a nested one back by 4 ms.
  const later = (() => {
    const queued = [];
    const tick = new MessageChannel();
    tick.port1.onmessage = () => queued.shift()();
    return (fn) => {
      queued.push(fn);
      tick.port2.postMessage(null);
    };
  })();

  // The text's UTF-8 bytes, decoded 2 MB per task and joined in a task of its own: decoding
  // tens of megabytes at once holds the page about twice as long as joining the parts.
  const decodeInParts = (bytes, done) => {
    const decoder = new Decoder();
    const parts = [];
    let at = 0;
    const step = () => {
      const end = Math.min(at + 2097152, bytes.length);
      parts.push(decoder.decode(bytes.subarray(at, end), { stream: end < bytes.length }));
      at = end;
      later(at < bytes.length ? step : () => done(parts.join("")));
    };
    step();
  };

  // Puts the text back at its path (keys and indexes under "value").
  const placeText = (answer, path, text) => {
    if (path.length === 0) return void (answer.value = text);
    let at = answer.value;
    for (const key of path.slice(0, -1)) at = at[key];
    // Defined, not assigned: a key may be "__proto__" (a header name, say).
    define(at, path[path.length - 1], { value: text, writable: true, enumerable: true, configurable: true });
  };

  const reading = new Map();
  let reader = null;
  const readStream = (url) => new Promise((resolve, reject) => {
    if (!reader) {
      reader = new PageWorker(readerUrl);
      reader.onmessage = (m) => {
        const data = m.data;
        const pending = reading.get(data.id);
        reading.delete(data.id);
        if (!pending) return;
        if (has.call(data, "error")) return pending.reject(data.error);
        if (!data.path) return pending.resolve(data.answer);
        decodeInParts(new Uint8Array(data.bytes, data.from), (text) => {
          placeText(data.answer, data.path, text);
          // The caller's own work on the answer gets a task of its own.
          later(() => pending.resolve(data.answer));
        });
      };
      reader.onerror = () => {
        for (const pending of reading.values()) pending.reject("the answer could not be read");
        reading.clear();
      };
    }
    const id = nextId++;
    reading.set(id, { resolve, reject });
    reader.postMessage({ id, url });
  });

  const invoke = (command, args = {}) => {
    let message;
    try {
      message = stringify({ token, command: String(command), args: args == null ? {} : args });
    } catch (e) {
      return Promise.reject(text(e));
    }
    const settle = (answer) => {
      if (has.call(answer, "error")) throw answer.error;
      return answer.value;
    };
    return post(message).then((reply) => {
      const answer = parse(reply);
      return has.call(answer, "stream") ? readStream(answer.stream).then(settle) : settle(answer);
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

// Goes through all the bytes without stopping at the first difference, so the time taken does not
// tell how much of a guess was right. Empty tokens never match, not even each other.
bool same_token(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

// 32 random bytes as 64 hex characters, which can stand inside a script's quotes without escaping.
std::string new_bridge_token() {
  std::array<unsigned char, 32> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    // getrandom may deliver fewer bytes than asked for, so the loop asks for the rest; after a
    // negative result got is unchanged and the same request is repeated.
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  std::string hex;
  for (unsigned char b : bytes) {
    // High half first. The second call passes the whole byte and relies on hex_digit to use its
    // low four bits.
    hex += core::hex_digit(b >> 4U);
    hex += core::hex_digit(b);
  }
  return hex;
}

std::string bridge_script(std::string_view token) {
  std::string script(k_script);
  // Finds the first occurrence, which is the quoted placeholder in the script; an earlier "TOKEN"
  // in k_script, even in a comment, would be replaced instead. The 5 below is the placeholder's
  // length.
  const std::size_t at = script.find("TOKEN");
  script.replace(at, 5, token);
  return script;
}

// The checks run from the sender to the content: the page's address, well-formed JSON, the token,
// and only then the command and its arguments. Each failure is a message that the page sees as its
// rejection.
core::Result<BridgeMessage> read_bridge_message(std::string_view text, std::string_view token,
                                                const MessageOrigin& origin) {
  if (!is_app_page(origin.page_uri))
    return core::Error{"the shell answers only the application's own page"};
  auto parsed = core::parse_json_strict(text);
  if (!parsed) return core::Error{"malformed bridge message: " + parsed.error()};
  core::Json& message = parsed.value();
  if (!message.is_object()) return core::Error{"malformed bridge message"};
  const auto t = message.find("token");
  // The type is tested before get_ref, which throws when the value is not a string.
  if (t == message.end() || !t->is_string() || !same_token(t->get_ref<const std::string&>(), token))
    return core::Error{"the shell refused a message without its token"};
  const auto command = message.find("command");
  if (command == message.end() || !command->is_string())
    return core::Error{"a bridge message must name its command"};
  // The command is moved out of the parsed message, which is local and not needed afterwards. The
  // arguments start as an empty object, so absent or null "args" both reach the command as {}.
  BridgeMessage out{std::move(command->get_ref<std::string&>()), core::Json::object()};
  const auto args = message.find("args");
  if (args != message.end() && !args->is_null()) {
    // Arrays, numbers and texts are refused. The message names out.command because the parsed one
    // has already been moved from.
    if (!args->is_object())
      return core::Error{"the arguments of " + out.command + " must be an object"};
    // Moved, not copied: the page's arguments may be large.
    out.args = std::move(*args);
  }
  return out;
}

// Accepts exactly the form that the script's Channel.toJSON makes: {"__quvoChannel":7} gives 7,
// while a second key beside it, a fraction or a negative number gives nothing.
std::optional<std::uint64_t> channel_id(const core::Json& value) {
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  const auto id = value.find("__quvoChannel");
  // An unsigned number beyond the signed 64-bit range turns negative in this conversion and is
  // refused as well.
  if (id == value.end() || !id->is_number_integer() || id->get<std::int64_t>() < 0)
    return std::nullopt;
  return id->get<std::uint64_t>();
}

namespace {

// The answer text is written in two passes over the value, one that measures and one that
// writes into a text reserved to that size, so a large answer is held once, at its exact size.
// Text that is valid UTF-8 (a response body always is) is escaped here in long runs; anything
// else, numbers included, is written by the JSON library exactly as dump_compact writes it.
class AnswerWriter {
 public:
  // left_out, when given, is written as "" (its bytes follow the answer in a frame).
  explicit AnswerWriter(std::string* out, const std::string* left_out = nullptr)
      : out_(out), left_out_(left_out) {}
  // Counted in both passes, so after a measuring pass it is the exact length that the writing pass
  // will append.
  std::size_t size() const { return size_; }

  // Walks the value depth first, in its own member order. The measuring and the writing pass run
  // this same code on the same value, which is what keeps their sizes equal.
  void value(const core::OrderedJson& v) {
    switch (v.type()) {
      case core::OrderedJson::value_t::object: {
        put("{");
        bool first = true;
        for (const auto& [key, member] : v.items()) {
          if (!first) put(",");
          first = false;
          text(key);
          put(":");
          value(member);
        }
        put("}");
        return;
      }
      case core::OrderedJson::value_t::array: {
        put("[");
        for (std::size_t i = 0; i < v.size(); ++i) {
          if (i) put(",");
          value(v[i]);
        }
        put("]");
        return;
      }
      case core::OrderedJson::value_t::string:
        // Compares addresses, not contents: a second text with the same characters is still
        // written in full. left_out_ must therefore point into the very value being written, not
        // to a copy of it.
        if (&v.get_ref<const std::string&>() == left_out_) return put(R"("")");
        return text(v.get_ref<const std::string&>());
      default:
        return put(core::dump_compact(v));
    }
  }

 private:
  // The size grows in either pass; without an output text this is the only effect.
  void put(std::string_view s) {
    size_ += s.size();
    if (out_) out_->append(s);
  }

  void text(const std::string& s) {
    // The whole text goes to the library, not just its bad bytes, and in both passes alike, so the
    // measured size still holds.
    if (!core::is_valid_utf8(s)) return put(core::dump_compact(core::OrderedJson(s)));
    put("\"");
    // run marks the first byte not yet written. For ab"c the quote is found at 2: ab goes out,
    // then the escaped quote, and run becomes 3. The next search reaches the end, and the c is
    // written after the loop.
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      i = next_special(s, i);
      if (i == s.size()) break;
      put(std::string_view(s).substr(run, i - run));
      put(escape(static_cast<unsigned char>(s[i])));
      run = i + 1;
    }
    put(std::string_view(s).substr(run));
    put("\"");
  }

  // The first byte at or after i that JSON escapes (a control, '"' or '\\'), or s.size();
  // eight bytes at a time while there is none.
  static std::size_t next_special(const std::string& s, std::size_t i) {
    constexpr std::uint64_t k_ones = 0x0101010101010101ULL;
    constexpr std::uint64_t k_highs = 0x8080808080808080ULL;
    // Nonzero exactly when some byte of v is zero. A borrow can also mark the byte above a true
    // zero, so the result serves as a yes or no and not as a position.
    const auto has_zero = [](std::uint64_t v) { return (v - k_ones) & ~v & k_highs; };
    for (; i + 8 <= s.size(); i += 8) {
      std::uint64_t w = 0;
      // memcpy allows a read from an unaligned address. Byte order does not matter, as the tests
      // ask only whether any of the eight bytes is special.
      std::memcpy(&w, s.data() + i, sizeof w);
      // Marks bytes below 0x20; the ~w part keeps out bytes from 0x80 up, so UTF-8 sequences pass.
      // In the next line the XOR turns a wanted character into zero: 0x22 ^ 0x22 is 0, which
      // has_zero then reports.
      const std::uint64_t below_space = (w - k_ones * 0x20) & ~w & k_highs;
      if (below_space | has_zero(w ^ (k_ones * '"')) | has_zero(w ^ (k_ones * '\\'))) break;
    }
    // Finds the exact position inside the block that stopped the loop above, or checks the last
    // bytes when fewer than eight remain.
    for (; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c < 0x20 || c == '"' || c == '\\') return i;
    }
    return i;
  }

  static std::string escape(unsigned char c) {
    switch (c) {
      case '"':
        return "\\\"";
      case '\\':
        return "\\\\";
      case '\b':
        return "\\b";
      case '\f':
        return "\\f";
      case '\n':
        return "\\n";
      case '\r':
        return "\\r";
      case '\t':
        return "\\t";
      default: {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
        return buffer;
      }
    }
  }

  // Null in the measuring pass; otherwise the text that put appends to.
  std::string* out_;
  const std::string* left_out_;
  std::size_t size_ = 0;
};

// The longest text in a value that is valid UTF-8, and the keys and indexes that lead to it.
struct LongestText {
  // Points into the searched value, which must stay alive and unchanged while this is used. Null
  // when the value holds no valid text.
  const std::string* text = nullptr;
  core::OrderedJson path = core::OrderedJson::array();
};

// path works as a stack: a key or index is pushed before going down and taken off after, so it is
// unchanged when a call returns, and it is copied only for a new best. In {"a":"xy","b":["hello"]}
// the result is hello with the path ["b",0]. Object keys are never candidates.
void find_longest_text(const core::OrderedJson& v, core::OrderedJson& path, LongestText& best) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // The length is compared first, so the UTF-8 check runs only on texts that could win. Among
    // equally long ones the first stays.
    if ((!best.text || s.size() > best.text->size()) && core::is_valid_utf8(s)) {
      best.text = &s;
      best.path = path;
    }
    return;
  }
  if (v.is_object()) {
    for (const auto& [key, member] : v.items()) {
      path.push_back(key);
      find_longest_text(member, path, best);
      path.erase(path.size() - 1);
    }
  } else if (v.is_array()) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      path.push_back(i);
      find_longest_text(v[i], path, best);
      path.erase(path.size() - 1);
    }
  }
}

// Both writers must get the same left_out, or the reserved size would not fit the text written.
std::string written(const core::OrderedJson& value, const std::string* left_out = nullptr) {
  constexpr std::string_view k_open = R"({"value":)";
  AnswerWriter measure(nullptr, left_out);
  measure.value(value);
  std::string text;
  // The opening, the value and the closing brace: for the number 5 that is 9 + 1 + 1 = 11, the
  // length of {"value":5}.
  core::reserve_large(text, k_open.size() + measure.size() + 1);
  text += k_open;
  AnswerWriter(&text, left_out).value(value);
  text += '}';
  return text;
}

}  // namespace

std::string answer_text(const core::OrderedJson& value) { return written(value); }

// A small answer comes back as plain JSON. A large one becomes a frame of three parts: the JSON
// with its longest text emptied, a line with the path to that text, and the text itself in raw
// bytes. The caller must pass the streamed flag along with the text, since it alone tells the two
// forms apart.
core::Result<PageAnswer> page_answer(const core::OrderedJson& value) {
  core::OrderedJson path = core::OrderedJson::array();
  LongestText longest;
  find_longest_text(value, path, longest);
  // Measured with the longest text at its own size: escaping it is what the frame spares.
  AnswerWriter rest(nullptr, longest.text);
  rest.value(value);
  // rest counts the left-out text as its two quotes, and its raw length is added here. Thus a text
  // of 1000 line ends counts 1002, although escaped it would take 2002. A sum equal to the limit
  // is already streamed.
  if (rest.size() + (longest.text ? longest.text->size() : 0) < k_streamed_answer_bytes)
    return PageAnswer{written(value), false};
  // Line ends can separate the parts because those inside JSON texts are escaped, so the reader
  // takes the first two as the borders. The raw text comes last and may hold any number of its
  // own. For {"body":"hi"} the head is {"value":{"body":""}}, then ["body"], then hi.
  std::string head = written(value, longest.text);
  head += '\n';
  // "null" tells the page that there is nothing to put back. An empty path is different: the value
  // is itself the text, and the page sets it as the whole answer.
  head += longest.text ? core::dump_compact(longest.path) : "null";
  head += '\n';
  // The long text is passed as a view beside the head, not appended to it first; both must live
  // until the call returns.
  auto packed = pack_texts({head, longest.text ? std::string_view(*longest.text) : ""});
  if (!packed) return core::Error{packed.error()};
  return PageAnswer{std::move(packed.value()), true};
}

// The page's script throws whatever stands under "error", so this key is what makes a call fail
// there. A successful answer has "value" instead.
std::string error_text(std::string_view message) {
  return core::dump_compact(core::Json{{"error", std::string(message)}});
}

// On seeing "stream" the page's script fetches the URL in its worker and settles the call with the
// unpacked answer, so an error can still follow from there.
std::string stream_reply_text(const std::string& url) {
  return core::dump_compact(core::Json{{"stream", url}});
}

// The test before the call makes this a no-op in a page without the bridge script. The token goes
// first because the script ignores deliveries that carry another one. The delivery is JSON and
// stands in the call as an object literal, such as {"channel":7,"message":"hi"}.
std::string delivery_script(std::string_view token, const core::OrderedJson& delivery) {
  return "window.__QUVO_IPC__ && window.__QUVO_IPC__(\"" + std::string(token) + "\", " +
         core::dump_compact(delivery) + ");";
}

}  // namespace quvo::shell
