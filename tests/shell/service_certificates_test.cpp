// Which certificate the web view may accept for which host.
#include "shell/service_certificates.h"

#include <gtest/gtest.h>

namespace quvo::shell {
namespace {

// One row of the table: the three settings passed to service_certificates and the pairs it must
// return.
struct Case {
  const char* name;
  const char* base_url;
  const char* realtime_host;
  const char* ca_file;
  // Compared as a vector, so order counts: the base URL's host comes before the realtime host.
  std::vector<std::pair<std::string, std::string>> expected;  // host, file
};

// Each expected file sits in the CA file's folder and is named after the host: "/d/tls/ca.pem"
// with localhost gives "/d/tls/localhost.pem". The rows also pin that a host named by both
// settings appears once, that LocalHost is lowered to localhost, and that "../x" yields no entry,
// so a host can't lead to a path outside that folder.
TEST(ServiceCertificates, HostsOfTheSettingsBesideTheAuthority) {
  const std::vector<Case> cases = {
      {"the local service",
       "https://localhost:47443/api/users",
       "localhost",
       "/d/tls/ca.pem",
       {{"localhost", "/d/tls/localhost.pem"}}},
      {"no CA file: nothing beyond the system store",
       "https://localhost:47443/api/users",
       "localhost",
       "",
       {}},
      {"two hosts",
       "https://LocalHost:1/api/users",
       "rt.localhost",
       "/d/ca.pem",
       {{"localhost", "/d/localhost.pem"}, {"rt.localhost", "/d/rt.localhost.pem"}}},
      {"a plain-HTTP base address is not allowed a certificate",
       "http://localhost/api/users",
       "",
       "/d/ca.pem",
       {}},
      {"no realtime host",
       "https://localhost/api/users",
       "",
       "/d/ca.pem",
       {{"localhost", "/d/localhost.pem"}}},
      {"a host that is not a name",
       "https://localhost/api/users",
       "../x",
       "/d/ca.pem",
       {{"localhost", "/d/localhost.pem"}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& s : service_certificates(c.base_url, c.realtime_host, c.ca_file))
      got.emplace_back(s.host, s.file.string());
    // The row's name is printed on a mismatch, and the remaining rows still run.
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace quvo::shell
