#pragma once
// Lets the web view reach the local service over TLS: its certificate is allowed for its host,
// and only when the authority of the CA-file setting issued it.
#include <webkit2/webkit2.h>

namespace quvo::shell {

void allow_service_certificates(WebKitWebContext* context);

}  // namespace quvo::shell
