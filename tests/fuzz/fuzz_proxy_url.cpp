// Proxy addresses: the engine's form of an address reads again and settles on itself, and a
// checked custom proxy URL checks again as itself.
#include "fuzz/fuzz_check.h"
#include "http/proxy_url.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const auto text = fuzz_text(data, size);
  for (const bool strip : {false, true}) {
    const auto address = quvo::http::proxy_address_for_transfer(text, strip);
    if (!address) continue;
    // libcurl writes a percent-encoded number host ("2%319") decoded but reads it back as an
    // IPv4 address ("0.0.0.219", the same address): the form is settled after one more round.
    const auto again = quvo::http::proxy_address_for_transfer(address.value(), strip);
    FUZZ_CHECK(again.ok());
    const auto settled = quvo::http::proxy_address_for_transfer(again.value(), strip);
    FUZZ_CHECK(settled.ok() && settled.value() == again.value());
  }
  const auto custom = quvo::http::normalize_custom_proxy_url(text);
  if (custom) {
    const auto renormalized = quvo::http::normalize_custom_proxy_url(custom.value());
    FUZZ_CHECK(renormalized.ok() && renormalized.value() == custom.value());
  }
  return 0;
}
