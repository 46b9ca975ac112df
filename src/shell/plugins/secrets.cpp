// secrets: the credential store over the Secret Service (libsecret), asynchronous so that an
// unlock prompt never freezes the window. Only the two names the interface keeps are accepted.
#include <libsecret/secret.h>

#include <memory>

#include "shell/plugins/common.h"
#include "shell/plugins/plugins.h"

namespace quvo::shell::plugins {
namespace {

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

std::optional<std::string> secret_name(Invocation& inv, const char* command) {
  auto name = text_arg(inv, command, "name");
  if (!name) return std::nullopt;
  if (*name != "member-token" && *name != "custom-proxy-password") {
    inv.reply.reject("secrets." + std::string(command) + ": unknown secret name \"" + *name +
                     "\" (only \"member-token\" and \"custom-proxy-password\")");
    return std::nullopt;
  }
  return name;
}

std::string store_error(GError* error) {
  std::string message = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return "The credential store (Secret Service) is not available: " + message;
}

using ReplyBox = std::unique_ptr<CommandReply>;

}  // namespace

Plugin secrets_plugin() {
  Plugin p{"secrets", {}, {}};
  // The credential store stands in for the platform's keychain, which the capability never
  // listed; the bridge's token and origin checks still apply.
  p.outside_capability = true;
  p.commands["get"] = [](Invocation& inv) {
    const auto name = secret_name(inv, "get");
    if (!name) return;
    secret_password_lookup(
        schema(), nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
          ReplyBox reply(static_cast<CommandReply*>(data));
          GError* error = nullptr;
          gchar* value = secret_password_lookup_finish(result, &error);
          if (error) return reply->reject(store_error(error));
          if (!value) return reply->resolve(nullptr);
          const std::string text = value;
          secret_password_free(value);
          reply->resolve(text);
        },
        new CommandReply(inv.reply), "name", name->c_str(), nullptr);
  };
  p.commands["set"] = [](Invocation& inv) {
    const auto name = secret_name(inv, "set");
    if (!name) return;
    const auto value = text_arg(inv, "set", "value");
    if (!value) return;
    const std::string label = "Quvo " + *name;
    secret_password_store(
        schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value->c_str(), nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
          ReplyBox reply(static_cast<CommandReply*>(data));
          GError* error = nullptr;
          if (!secret_password_store_finish(result, &error) || error)
            return reply->reject(store_error(error));
          reply->resolve(nullptr);
        },
        new CommandReply(inv.reply), "name", name->c_str(), nullptr);
  };
  p.commands["delete"] = [](Invocation& inv) {
    const auto name = secret_name(inv, "delete");
    if (!name) return;
    secret_password_clear(
        schema(), nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
          ReplyBox reply(static_cast<CommandReply*>(data));
          GError* error = nullptr;
          (void)secret_password_clear_finish(result, &error);  // false also when nothing was kept
          if (error) return reply->reject(store_error(error));
          reply->resolve(nullptr);
        },
        new CommandReply(inv.reply), "name", name->c_str(), nullptr);
  };
  return p;
}

}  // namespace quvo::shell::plugins
