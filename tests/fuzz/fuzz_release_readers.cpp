// The signed updater's readers: a release manifest, a minisign signature and key, versions.
// Whatever the manifest says, an offer is newer than the installed version and names an https
// file; no text read as a signature passes the check under a key of our own; versions order
// consistently.
#include <string>

#include "core/url.h"
#include "fuzz/fuzz_check.h"
#include "updates/minisign.h"
#include "updates/self_update.h"

namespace {

// A well-formed key that signed nothing the fuzzer can know.
const quvo::updates::MinisignKey& fixed_key() {
  static const auto key = [] {
    quvo::updates::MinisignKey k;
    for (std::size_t i = 0; i < k.key.size(); ++i) k.key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return k;
  }();
  return key;
}

int sign(int order) { return (order > 0) - (order < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace quvo::updates;
  const auto text = fuzz_text(data, size);

  const auto offer = read_manifest(text, "1.0.5", "linux-x86_64");
  if (offer && offer.value()) {
    const auto order = compare_versions(offer.value()->version, "1.0.5");
    FUZZ_CHECK(order && *order > 0);
    const auto url = quvo::core::parse_http_url(offer.value()->url);
    FUZZ_CHECK(url.ok() && url.value().scheme == "https");
  }

  if (const auto signature = parse_minisign_signature(text)) {
    auto with_key = signature.value();
    with_key.key_id = fixed_key().key_id;
    FUZZ_CHECK(!verify_minisign(fixed_key(), with_key, text).ok());
    FUZZ_CHECK(signature.value().trusted_comment.find('\n') == std::string::npos);
  }
  (void)parse_minisign_key(text);

  const std::size_t half = text.find('\n');
  if (half != std::string_view::npos) {
    const auto a = text.substr(0, half), b = text.substr(half + 1);
    const auto ab = compare_versions(a, b), ba = compare_versions(b, a);
    FUZZ_CHECK(ab.has_value() == ba.has_value());
    if (ab) FUZZ_CHECK(sign(*ab) == -sign(*ba));
    if (const auto aa = compare_versions(a, a)) FUZZ_CHECK(*aa == 0);
  }
  return 0;
}
