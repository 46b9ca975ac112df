// The request URL: whatever the URL reader accepts and libcurl reads, libcurl reads with the
// same host and port, so a host judged private (and sent direct) is the host libcurl connects
// to. The host reader and the log's private-host check see that host too.
#include <curl/curl.h>

#include <memory>
#include <string>

#include "core/url.h"
#include "core/url_host.h"
#include "fuzz/fuzz_check.h"
#include "request_log/private_host.h"

namespace {

struct CurlUrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlTextFree {
  void operator()(char* p) const { curl_free(p); }
};

std::optional<std::string> curl_part(CURLU* u, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(u, part, &raw, 0) != CURLUE_OK) return std::nullopt;
  const std::unique_ptr<char, CurlTextFree> text(raw);
  return std::string(text.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const auto text = fuzz_text(data, size);
  (void)quvo::core::mask_url_password(text);
  const auto host = quvo::core::parse_url_host(text);
  const auto url = quvo::core::parse_http_url(text);
  if (!url) return 0;
  const quvo::core::HttpUrl& u = url.value();
  FUZZ_CHECK(u.scheme == "http" || u.scheme == "https");
  FUZZ_CHECK(u.path.starts_with("/"));
  FUZZ_CHECK(host.ok() && host.value().host == u.host);

  const bool judged_private = quvo::request_log::url_uses_private_host(u);

  // The written form reads as itself.
  const std::string target = u.request_target();
  const auto again = quvo::core::parse_http_url(target);
  FUZZ_CHECK(again.ok() && again.value().request_target() == target);

  const std::unique_ptr<CURLU, CurlUrlFree> h(curl_url());
  FUZZ_CHECK(h != nullptr);
  // libcurl is stricter about some hosts the URL standard allows (a backtick, say); the
  // transfer refuses those. Whatever it does read must be the same host and port.
  if (curl_url_set(h.get(), CURLUPART_URL, target.c_str(), 0) != CURLUE_OK) return 0;
  const auto curl_host = curl_part(h.get(), CURLUPART_HOST);
  FUZZ_CHECK(curl_host.has_value() && *curl_host == u.host);
  FUZZ_CHECK(quvo::request_log::is_private_or_local_host(*curl_host) == judged_private);
  const auto curl_port = curl_part(h.get(), CURLUPART_PORT);
  FUZZ_CHECK(curl_port == (u.port ? std::optional(std::to_string(*u.port)) : std::nullopt));
  return 0;
}
