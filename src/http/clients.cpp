/*
 * Builds the proxy configurations that clients carry and decides how long each client lives. The
 * direct and system-proxy clients are function statics, while custom proxies sit in a guarded map
 * keyed by their settings. Proxy addresses taken from candidates or custom URLs pass through
 * proxy_address_for_transfer before they are stored.
 */
#include "http/clients.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "core/guarded.h"
#include "http/proxy_url.h"
#include "http/system_proxy.h"

namespace quvo::http {
namespace {

using ClientCache = std::map<std::string, Client>;

const char* const k_cache_poisoned = "Custom proxy client cache lock poisoned";

}  // namespace

ClientConfig system_proxy_config(const std::optional<std::string>& first_candidate) {
  ClientConfig config;
  if (!first_candidate) {
    config.mode = ClientConfig::Proxy::PlatformDefault;
    return config;
  }
  // A candidate that cannot be converted falls back to the platform default rather than failing,
  // just like a missing one.
  auto address = proxy_address_for_transfer(*first_candidate);
  if (!address.ok()) {
    config.mode = ClientConfig::Proxy::PlatformDefault;
    return config;
  }
  config.mode = ClientConfig::Proxy::Given;
  config.proxy = std::move(address.value());
  return config;
}

Client direct_http_client() {
  static const Client client(std::make_shared<const ClientConfig>());
  return client;
}

Client proxy_http_client() {
  static const Client client = [] {
    const auto candidates = system_proxy_candidates(
        query_os_proxy(), [](const char* name) -> std::optional<std::string> {
          const char* v = std::getenv(name);
          if (!v) return std::nullopt;
          return std::string(v);
        });
    const std::optional<std::string> first =
        candidates.empty() ? std::nullopt : std::optional<std::string>(candidates.front());
    return Client(std::make_shared<const ClientConfig>(system_proxy_config(first)));
  }();
  return client;
}

core::Result<Client> CustomProxyClients::custom_proxy_http_client(
    const std::string& url, const std::optional<std::string>& username,
    const std::optional<std::string>& password) {
  // The NUL separators keep neighbouring fields apart: user "ab" with password "c" and user "a"
  // with password "bc" give different keys.
  std::string key = url;
  key += '\0';
  key += username.value_or("");
  key += '\0';
  key += password.value_or("");

  auto cached = cache_->with([&](ClientCache& c) -> std::optional<Client> {
    const auto it = c.find(key);
    if (it == c.end()) return std::nullopt;
    return it->second;
  });
  // Two optionals are nested here: the outer one is empty when the lock failed, the inner one when
  // the key is not cached yet.
  if (!cached) return core::Error{k_cache_poisoned};
  if (*cached) return **cached;

  // Built outside the lock; a concurrent builder of the same key loses at the insertion.
  auto address = proxy_address_for_transfer(url, username.has_value());
  if (!address.ok()) return core::Error{"Invalid custom proxy: " + address.error()};
  auto config = std::make_shared<ClientConfig>();
  config->mode = ClientConfig::Proxy::Given;
  config->proxy = std::move(address.value());
  if (username) {
    config->username = *username;
    config->password = password.value_or("");
  }
  Client built(std::move(config));

  // try_emplace leaves an existing entry alone, so callers racing on one key all return the client
  // stored first.
  auto stored =
      cache_->with([&](ClientCache& c) { return c.try_emplace(key, built).first->second; });
  if (!stored) return core::Error{k_cache_poisoned};
  return *stored;
}

std::size_t CustomProxyClients::size() {
  return cache_->with([](ClientCache& c) { return c.size(); }).value_or(0);
}

}  // namespace quvo::http
