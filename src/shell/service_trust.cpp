#include "shell/service_trust.h"

#include "quvo/build_settings.h"
#include "shell/service_certificates.h"

namespace quvo::shell {
namespace {

struct Certificate {
  GTlsCertificate* cert = nullptr;
  explicit Certificate(const char* file) {
    GError* error = nullptr;
    cert = g_tls_certificate_new_from_file(file, &error);
    if (error) g_error_free(error);
  }
  ~Certificate() {
    if (cert) g_object_unref(cert);
  }
  Certificate(const Certificate&) = delete;
  Certificate& operator=(const Certificate&) = delete;
};

}  // namespace

void allow_service_certificates(WebKitWebContext* context) {
  const char* ca_file = build_settings::k_service_ca_file;
  const auto wanted = service_certificates(build_settings::k_service_base_url,
                                           build_settings::k_realtime_host, ca_file);
  if (wanted.empty()) return;
  Certificate authority(ca_file);
  if (!authority.cert) return;  // the service has not been set up: nothing to allow
  for (const auto& entry : wanted) {
    Certificate cert(entry.file.c_str());
    if (!cert.cert) continue;
    // Signed by that authority and within its dates; the page's own name check still applies.
    if (g_tls_certificate_verify(cert.cert, nullptr, authority.cert) != 0) continue;
    webkit_web_context_allow_tls_certificate_for_host(context, cert.cert, entry.host.c_str());
  }
}

}  // namespace quvo::shell
