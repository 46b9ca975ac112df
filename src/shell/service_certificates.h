#pragma once
// Which certificate the web view accepts for which host: the local service's own, beside its
// certificate authority (the CA-file setting), for the service's and the realtime host only.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quvo::shell {

struct ServiceCertificate {
  std::string host;
  std::filesystem::path file;  // "<host>.pem" in the authority's directory
};

// None when the CA file is empty; one per distinct host of the two settings.
std::vector<ServiceCertificate> service_certificates(std::string_view service_base_url,
                                                     std::string_view realtime_host,
                                                     std::string_view ca_file);

}  // namespace quvo::shell
