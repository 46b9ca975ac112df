#pragma once
// The local service's certificate authority: trusted by the engine beside the system store,
// only through the build-time setting. Verification itself is never relaxed.
#include <curl/curl.h>

#include <string>

namespace quvo::http {

// The authority file named by the build-time setting, or empty when the setting is empty or
// the file is not there (then the system store alone is trusted, as in a release build).
std::string service_ca_file();

// Makes an HTTPS transfer trust `ca_file` as well as the system store it already trusts
// (plain HTTP has nothing to verify).
void trust_extra_ca(CURL* handle, bool https, const std::string& ca_file);

}  // namespace quvo::http
