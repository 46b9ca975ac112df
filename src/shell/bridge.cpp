/*
 * Carries commands from a window's page to their handlers, and answers, channel messages and
 * events back. A script message becomes a PendingReply, Bridge::handle checks and routes it, and
 * the callbacks from make_reply end in PendingReply::answer, which posts the reply to the main
 * thread. Events and channel messages go out as scripts evaluated in the view. Core is shared with
 * outstanding replies and channel senders, which may outlive the bridge; its alive flag and
 * generation tell them whether their page is still there.
 */
#include "shell/bridge.h"

#include <atomic>
#include <exception>
#include <utility>

#include "core/glib_ptr.h"
#include "core/main_queue.h"
#include "shell/answer_stream.h"
#include "shell/bridge_message.h"
#include "shell/capability.h"
#include "shell/command_errors.h"
#include "shell/navigation.h"
#include "shell/webkit_ptr.h"

namespace quvo::shell {
namespace {

// Made on first use and the same for all bridges of the process, so the injected script, the check
// in handle and the delivery scripts agree on it.
const std::string& process_token() {
  static const std::string token = new_bridge_token();
  return token;
}

}  // namespace

void post_to_main(std::function<void()> work) { core::main_thread_queue().post(std::move(work)); }

// What answers and channel messages need of the bridge; touched on the main thread only.
struct Bridge::Core {
  // Not owned. Once alive is false the view may be gone, so evaluate tests the flag before
  // touching it.
  WebKitWebView* view = nullptr;
  KeptAnswers* answers = nullptr;
  bool alive = true;
  // Replies and channel senders keep a copy from the time of their message. A reply made at
  // generation 3 is dropped once a reload has made it 4.
  std::uint64_t generation = 0;

  void evaluate(const std::string& script) const {
    if (alive)
      webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                          nullptr, nullptr);
  }
};

namespace {

// One message awaiting its answer.
struct PendingReply {
  std::shared_ptr<Bridge::Core> core;
  std::uint64_t generation = 0;
  MessageReplyPtr reply;
  // The reply value has to be created in a JavaScript context, so the message's own one is held
  // until the answer is made.
  core::GObjectPtr<JSCContext> context;
  std::atomic<bool> answered{false};
  // Whether the text prepare made is a frame for the page's reader (set just before it is
  // handed to resolve_prepared, on the same worker).
  std::atomic<bool> prepared_streamed{false};

  // Called on the thread the answer was made on, which also packed a large one: the page
  // fetches it, so the main thread neither converts nor copies it.
  void answer(std::shared_ptr<PendingReply> self, core::Result<PageAnswer> page) {
    // The first answer wins, from whichever thread. A command that resolves and then throws also
    // reaches reject, and that second answer ends here.
    if (answered.exchange(true)) return;
    if (!page) return post_reply(std::move(self), error_text(page.error()), false);
    post_reply(std::move(self), std::move(page.value().text), page.value().streamed);
  }

  static void post_reply(std::shared_ptr<PendingReply> self, std::string text, bool streamed) {
    post_to_main([self = std::move(self), text = std::move(text), streamed]() mutable {
      // A page that was reloaded meanwhile gets nothing: the call belonged to the old page.
      if (!self->core->alive || self->core->generation != self->generation) return;
      // Kept only now because the answers belong to the main thread. The core's address is the
      // owner key by which page_committed and the destructor drop them; the page receives just a
      // short URL to fetch.
      if (streamed)
        text = stream_reply_text(std::string(k_app_origin) +
                                 self->core->answers->keep(self->core.get(), std::move(text)));
      const core::GObjectPtr<JSCValue> value(
          jsc_value_new_string(self->context.get(), text.c_str()));
      webkit_script_message_reply_return_value(self->reply.get(), value.get());
    });
  }
};

// Each answering callback holds the pending reply, so it lives until the last copy of them is
// gone, even if the bridge goes first.
CommandReply make_reply(const std::shared_ptr<PendingReply>& pending) {
  CommandReply reply;
  reply.resolve = [pending](const core::OrderedJson& value) {
    pending->answer(pending, page_answer(value));
  };
  reply.reject = [pending](const std::string& message) {
    // An error travels as an ordinary reply text; the page's script turns its "error" key into a
    // rejected promise.
    pending->answer(pending, PageAnswer{error_text(message), false});
  };
  // A task builds its answer text on its worker; the main thread only hands it to the page.
  reply.prepare = [pending](const core::OrderedJson& value) {
    auto page = page_answer(value);
    if (!page) {
      // The error text is plain, so resolve_prepared must send it as it is and not as a frame.
      pending->prepared_streamed = false;
      return error_text(page.error());
    }
    pending->prepared_streamed = page.value().streamed;
    return std::move(page.value().text);
  };
  reply.resolve_prepared = [pending](std::string text) {
    pending->answer(pending, PageAnswer{std::move(text), pending->prepared_streamed.load()});
  };
  // Holds the core and generation but not the pending reply, so a sender that is used long after
  // the command was answered does not keep the reply alive.
  reply.channel = [core = pending->core, generation = pending->generation](
                      const core::Json& arg) -> std::optional<ChannelSender> {
    const auto id = channel_id(arg);
    if (!id) return std::nullopt;
    return ChannelSender([core, generation, id = *id](core::OrderedJson message) {
      post_to_main([core, generation, id, message = std::move(message)] {
        // A new page numbers its channels from 1 again, so an old sender's id could otherwise
        // reach a different channel there.
        if (core->generation != generation) return;
        core->evaluate(delivery_script(process_token(),
                                       core::OrderedJson{{"channel", id}, {"message", message}}));
      });
    });
  };
  return reply;
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data);
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);

}  // namespace

Bridge::Bridge(Application& app, Window& window)
    : app_(app), window_(window), core_(std::make_shared<Core>()) {
  core_->view = window.web_view();
  core_->answers = &app.kept_answers();
  WebKitUserContentManager* content = window.content_manager();
  const std::string script = bridge_script(process_token());
  // The script carries the token, so it is injected only into top frames of the application's own
  // origin.
  const std::string allow = std::string(k_app_origin) + "/*";
  const char* allow_list[] = {allow.c_str(), nullptr};
  const UserScriptPtr user_script(
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr));
  webkit_user_content_manager_add_script(content, user_script.get());

  const std::string handler(k_bridge_handler);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler.c_str(),
                                                                         nullptr);
  // The signal detail names the handler and must match the name registered above.
  const std::string signal = "script-message-with-reply-received::" + handler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_script_message), this);
  g_signal_connect(core_->view, "load-changed", G_CALLBACK(on_load_changed), this);

  window.set_close_request_handler([this](Window&) {
    // Without a listener nobody on the page could answer the request, so it is not handed over.
    if (!page_listens(k_close_requested_event)) return false;
    emit(k_close_requested_event, nullptr);
    return true;
  });
}

Bridge::~Bridge() {
  // Cleared first: work still queued on the main thread holds the core and must find that the view
  // is off limits.
  core_->alive = false;
  core_->answers->drop(core_.get());
  WebKitUserContentManager* content = window_.content_manager();
  g_signal_handlers_disconnect_by_data(content, this);
  g_signal_handlers_disconnect_by_data(core_->view, this);
  const std::string handler(k_bridge_handler);
  webkit_user_content_manager_unregister_script_message_handler(content, handler.c_str());
}

std::uint64_t Bridge::generation() const { return core_->generation; }

void Bridge::emit(std::string_view event, const core::Json& payload) {
  if (!page_listens(event)) return;
  core_->evaluate(delivery_script(
      process_token(), core::OrderedJson{{"event", std::string(event)}, {"payload", payload}}));
}

bool Bridge::page_listens(std::string_view event) const {
  const auto it = listeners_.find(event);
  // Removing the last listener leaves an empty set in the map, so finding the event is not enough.
  return it != listeners_.end() && !it->second.empty();
}

void Bridge::on_page_event(std::function<void(const std::string&, const core::Json&)> fn) {
  page_event_handlers_.push_back(std::move(fn));
}

void Bridge::add_page_listener(const std::string& event, std::uint64_t id) {
  listeners_[event].insert(id);
}

void Bridge::remove_page_listener(const std::string& event, std::uint64_t id) {
  const auto it = listeners_.find(event);
  if (it != listeners_.end()) it->second.erase(id);
}

void Bridge::page_emitted(const std::string& event, const core::Json& payload) {
  // A copy, because a handler may call on_page_event and so move the vector during the loop.
  const auto handlers = page_event_handlers_;
  for (const auto& fn : handlers) fn(event, payload);
  emit(event, payload);
}

void Bridge::handle(const std::string& text, CommandReply reply) {
  const char* uri = webkit_web_view_get_uri(core_->view);
  auto message = read_bridge_message(text, process_token(), MessageOrigin{uri ? uri : ""});
  if (!message) return reply.reject(message.error());
  const std::string& command = message.value().command;
  const core::Json& args = message.value().args;

  const auto call = parse_plugin_command(command);
  // Names that are not plugin commands go to the application's dispatcher without any grant lookup
  // here.
  if (!call) {
    if (const CommandDispatcher& dispatch = app_.command_dispatcher())
      return dispatch(app_, command, args, std::move(reply));
    return reply.reject(command_not_found_message(command));
  }
  auto grants = matching_grants(*app_.context().capability, call->operation(),
                                CallSite{window_.label(), true});
  for (const Plugin& plugin : app_.plugins()) {
    if (plugin.name != call->plugin) continue;
    // Leaving the loop leads to the two refusals below; a plugin marked outside_capability goes on
    // without a grant.
    if (grants.empty() && !plugin.outside_capability) break;
    const auto it = plugin.commands.find(call->command);
    if (it == plugin.commands.end()) break;
    // reply is not moved, as the catch below still needs it. grants is moved, which is fine only
    // because this branch returns and never reaches the test after the loop.
    Invocation invocation{app_, window_, args, reply, std::move(grants)};
    try {
      it->second(invocation);
    } catch (const std::exception& e) {
      reply.reject(command + " failed: " + e.what());
    }
    return;
  }
  // Checked first, so an unknown command without a grant is reported as refused, not as missing.
  if (grants.empty()) return reply.reject(acl_refusal(*call));
  reply.reject(command_not_found_message(command));
}

namespace {

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data) {
  auto* bridge = static_cast<Bridge*>(data);
  auto pending = std::make_shared<PendingReply>();
  // The reference keeps the reply usable after this handler returns; TRUE tells WebKit that it
  // will be answered, perhaps later.
  pending->reply = MessageReplyPtr(webkit_script_message_reply_ref(reply));
  pending->context = core::ref_gobject(jsc_value_get_context(value));
  std::string text;
  // Anything but a string leaves the text empty, which handle refuses, so the page still gets an
  // answer.
  if (jsc_value_is_string(value)) {
    const core::GCharPtr raw(jsc_value_to_string(value));
    text = raw ? raw.get() : "";
  }
  bridge->handle_message(text, pending);
  return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Bridge*>(data)->page_committed();
}

}  // namespace

// PendingReply is private to this source, so the header passes it as a void pointer; it must point
// to nothing else.
void Bridge::handle_message(const std::string& text, const std::shared_ptr<void>& pending_any) {
  auto pending = std::static_pointer_cast<PendingReply>(pending_any);
  pending->core = core_;
  pending->generation = core_->generation;
  handle(text, make_reply(pending));
}

void Bridge::page_committed() {
  ++core_->generation;
  core_->answers->drop(core_.get());
  // The new page registers its listeners itself, with ids that start from 1 again. The native
  // handlers in page_event_handlers_ stay.
  listeners_.clear();
}

}  // namespace quvo::shell
