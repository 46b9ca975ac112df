// secrets: the credential store over the Secret Service (libsecret), asynchronous so that an
// unlock prompt never freezes the window. Only the names the application gives are accepted.
#include <libsecret/secret.h>

#include <algorithm>
#include <memory>

#include "core/glib_ptr.h"
#include "shell/plugins/common.h"
#include "shell/plugins/plugins.h"

namespace quvo::shell::plugins {
namespace {

// Static, so the schema outlives every pending asynchronous call. Its name takes part in matching,
// as the flags do not turn that off: changing it would make secrets stored earlier impossible to
// find. The entry with a null name ends the attribute list.
const SecretSchema* schema() {
  static const SecretSchema s = {
      "com.quvo.desktop.Secret",
      SECRET_SCHEMA_NONE,
      {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &s;
}

using Names = std::shared_ptr<const std::vector<std::string>>;

// Accepts only names from the allowed list, and answers the call itself when it returns nothing.
std::optional<std::string> secret_name(Invocation& inv, const char* command, const Names& names) {
  auto name = text_arg(inv, command, "name");
  if (!name) return std::nullopt;
  if (std::find(names->begin(), names->end(), *name) == names->end()) {
    std::string known;
    // Three names a, b and c read as "a", "b" and "c"; two read as "a" and "b", without a comma.
    for (std::size_t i = 0; i < names->size(); ++i)
      known += (i == 0 ? "\"" : i + 1 == names->size() ? " and \"" : ", \"") + (*names)[i] + "\"";
    inv.reply.reject("secrets." + std::string(command) + ": unknown secret name \"" + *name +
                     "\" (only " + known + ")");
    return std::nullopt;
  }
  return name;
}

std::string store_error(const core::GErrorPtr& error) {
  return std::string("The credential store (Secret Service) is not available: ") +
         core::error_message(error, "unknown error");
}

using ReplyBox = std::unique_ptr<CommandReply>;
// A secret's text, wiped when it goes.
using SecretText = core::GPtr<gchar, &secret_password_free>;

}  // namespace

// The three commands share one immutable list of names, kept alive by their captures. Each checks
// the name, starts a libsecret call and returns at once; the reply follows from the callback.
Plugin secrets_plugin(std::vector<std::string> allowed) {
  const Names names = std::make_shared<const std::vector<std::string>>(std::move(allowed));
  Plugin p{"secrets", {}, {}};
  // The credential store stands in for the platform's keychain, which the capability never
  // listed; the bridge's token and origin checks still apply.
  p.outside_capability = true;
  p.commands["get"] = [names](Invocation& inv) {
    const auto name = secret_name(inv, "get", names);
    if (!name) return;
    secret_password_lookup(
        schema(), nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
          // Takes ownership of that copy first, so each return below frees it.
          ReplyBox reply(static_cast<CommandReply*>(data));
          core::GErrorPtr error;
          const SecretText value(secret_password_lookup_finish(result, error.out()));
          if (error) return reply->reject(store_error(error));
          // No value and no error means nothing is stored under this name: the page gets null, not
          // a rejection.
          if (!value) return reply->resolve(nullptr);
          reply->resolve(std::string(value.get()));
        },
        new CommandReply(inv.reply), "name", name->c_str(), nullptr);
  };
  p.commands["set"] = [names](Invocation& inv) {
    const auto name = secret_name(inv, "set", names);
    if (!name) return;
    const auto value = text_arg(inv, "set", "value");
    if (!value) return;
    // The label is only for people browsing their keyring; items are found by the "name"
    // attribute. Storing again under the same name replaces the old value.
    const std::string label = "Quvo " + *name;
    secret_password_store(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value->c_str(), nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
          ReplyBox reply(static_cast<CommandReply*>(data));
          core::GErrorPtr error;
          // Either a false result or a set error counts as failure, so success is reported only
          // when the store confirmed it.
          if (!secret_password_store_finish(result, error.out()) || error)
            return reply->reject(store_error(error));
          reply->resolve(nullptr);
        },
        new CommandReply(inv.reply), "name", name->c_str(), nullptr);
  };
  p.commands["delete"] = [names](Invocation& inv) {
    const auto name = secret_name(inv, "delete", names);
    if (!name) return;
    secret_password_clear(
        schema(), nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
          ReplyBox reply(static_cast<CommandReply*>(data));
          core::GErrorPtr error;
          (void)secret_password_clear_finish(result,
                                             error.out());  // false also when nothing was kept
          // Only the error decides, so deleting a name that holds nothing succeeds and the command
          // can be repeated.
          if (error) return reply->reject(store_error(error));
          reply->resolve(nullptr);
        },
        new CommandReply(inv.reply), "name", name->c_str(), nullptr);
  };
  return p;
}

}  // namespace quvo::shell::plugins
