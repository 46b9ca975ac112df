// Strict JSON reader: whatever it accepts, written compactly, reads back as the same value.
#include "core/json.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const auto text = fuzz_text(data, size);
  auto first = quvo::core::parse_json_strict(text);
  if (!first) return 0;
  const std::string written = quvo::core::dump_compact(first.value());
  auto second = quvo::core::parse_json_strict(written);
  FUZZ_CHECK(second.ok());
  FUZZ_CHECK(second.value() == first.value());
  FUZZ_CHECK(quvo::core::dump_compact(second.value()) == written);
  return 0;
}
