// Proxy addresses: the engine's form of an address reads again as itself, and a custom proxy
// URL that passes the check has a form for the transfer.
#include "fuzz/fuzz_check.h"
#include "http/proxy_url.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const auto text = fuzz_text(data, size);
  for (const bool strip : {false, true}) {
    const auto address = quvo::http::proxy_address_for_transfer(text, strip);
    if (!address) continue;
    const auto again = quvo::http::proxy_address_for_transfer(address.value(), strip);
    FUZZ_CHECK(again.ok() && again.value() == address.value());
  }
  const auto custom = quvo::http::normalize_custom_proxy_url(text);
  if (custom) {
    const auto renormalized = quvo::http::normalize_custom_proxy_url(custom.value());
    FUZZ_CHECK(renormalized.ok() && renormalized.value() == custom.value());
  }
  return 0;
}
