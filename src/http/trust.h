#pragma once
// The local service's certificate authority: trusted by the engine beside the system store,
// only through the build-time setting. Verification itself is never relaxed.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace quvo::http {

// The authority file named by the build-time setting, or empty when the setting is empty or
// the file is not there (then the system store alone is trusted, as in a release build).
std::string service_ca_file();

// What an HTTPS transfer is given to trust: the system bundle `system_file` (libcurl's
// built-in one; may be null) and `extra_ca_file` when not empty.
struct TrustStore {
  std::string ca_file;                         // a bundle file, when not empty
  std::shared_ptr<const std::string> ca_blob;  // the bundle itself, when it could not be written
  bool drop_ca_dir = false;                    // the system directory is not given beside it
};
TrustStore trust_store_for(const char* system_file, const std::string& extra_ca_file);

// Makes an HTTPS transfer trust `ca_file` (when not empty) as well as the system store, given
// as one bundle file so that new connections reuse the parsed store (plain HTTP has nothing
// to verify).
void trust_extra_ca(CURL* handle, bool https, const std::string& ca_file);

}  // namespace quvo::http
