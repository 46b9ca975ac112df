#pragma once
// The three kinds of client. A client is an immutable proxy configuration; the connection pool
// and the network thread behind it are shared by all of them.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/guarded.h"
#include "core/result.h"

namespace quvo::http {

struct ClientConfig {
  enum class Proxy {
    None,            // never a proxy, whatever the environment says
    Given,           // `proxy` for every request
    PlatformDefault  // the transfer library's own reading of the environment
  };
  Proxy mode = Proxy::None;
  std::string proxy;  // transfer form (scheme and port written out)
  std::optional<std::string> username;
  std::optional<std::string> password;
};

class Client {
 public:
  explicit Client(std::shared_ptr<const ClientConfig> config) : config_(std::move(config)) {}
  const ClientConfig& config() const { return *config_; }

 private:
  std::shared_ptr<const ClientConfig> config_;
};

// The shared direct client: no proxy at all, proxy environment variables included.
Client direct_http_client();
// The shared system-proxy client, its proxy list read once on first use.
Client proxy_http_client();
// A client per distinct (checked URL, user name, password), kept for the life of the cache
// (one per send engine).
class CustomProxyClients {
 public:
  using Cache = core::Guarded<std::map<std::string, Client>>;

  CustomProxyClients() : CustomProxyClients(std::make_shared<Cache>()) {}
  // cache: the map behind it, when the caller holds it too.
  explicit CustomProxyClients(std::shared_ptr<Cache> cache) : cache_(std::move(cache)) {}

  // `url` is what normalize_custom_proxy_url returned.
  core::Result<Client> custom_proxy_http_client(const std::string& url,
                                                const std::optional<std::string>& username,
                                                const std::optional<std::string>& password);
  std::size_t size();

 private:
  std::shared_ptr<Cache> cache_;
};

// The system-proxy client's configuration from its candidate list (first entry wins).
ClientConfig system_proxy_config(const std::optional<std::string>& first_candidate);

}  // namespace quvo::http
