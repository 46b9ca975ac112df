// The response display store file: a store read from it, written and read back, is the same
// store.
#include "core/json.h"
#include "fuzz/fuzz_check.h"
#include "response_display/response_display.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  namespace rd = quvo::response_display;
  const auto json = quvo::core::parse_json_strict(fuzz_text(data, size));
  if (!json) return 0;
  if (auto entry = rd::read_entry(json.value())) {
    const auto again =
        quvo::core::parse_json_strict(quvo::core::dump_compact(rd::to_json(entry.value())));
    FUZZ_CHECK(again.ok());
    const auto reread = rd::read_entry(again.value());
    FUZZ_CHECK(reread.ok() && reread.value() == entry.value());
  }
  const auto store = rd::read_display_store(json.value());
  if (!store) return 0;
  const std::string written = quvo::core::dump_compact(rd::to_json(store.value()));
  const auto again = quvo::core::parse_json_strict(written);
  FUZZ_CHECK(again.ok());
  const auto reread = rd::read_display_store(again.value());
  FUZZ_CHECK(reread.ok() && reread.value() == store.value());
  return 0;
}
