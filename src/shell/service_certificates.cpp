/*
 * Pairs the hosts named by two settings with the certificate files expected beside the CA file,
 * without checking that those files exist.
 */
#include "shell/service_certificates.h"

#include <algorithm>

#include "core/url_host.h"

namespace quvo::shell {

std::vector<ServiceCertificate> service_certificates(std::string_view service_base_url,
                                                     std::string_view realtime_host,
                                                     std::string_view ca_file) {
  std::vector<ServiceCertificate> out;
  if (ca_file.empty()) return out;
  const std::filesystem::path dir = std::filesystem::path(ca_file).parent_path();
  auto add = [&](const std::string& host) {
    // A name that could climb out of the directory is no host of ours.
    if (host.empty() || host.find('/') != std::string::npos || host.starts_with('.')) return;
    // Both settings may name the same host; the first entry stands.
    if (std::ranges::any_of(out, [&](const auto& c) { return c.host == host; })) return;
    out.push_back({host, dir / (host + ".pem")});
  };
  // A base URL with another scheme adds nothing. With the CA file /etc/q/ca.pem, the host
  // localhost gets /etc/q/localhost.pem.
  if (auto url = core::parse_url_host(service_base_url); url && url.value().scheme == "https")
    add(url.value().host);
  if (!realtime_host.empty()) {
    // The setting is a bare host, so it is wrapped as a URL to pass through the same parser.
    if (auto url = core::parse_url_host("https://" + std::string(realtime_host) + "/"); url)
      add(url.value().host);
  }
  return out;
}

}  // namespace quvo::shell
