// One line of the request log: an entry read from it, written as a line and read again, is the
// same entry, and the written line is one line of valid UTF-8.
#include "core/json.h"
#include "core/utf8.h"
#include "fuzz/fuzz_check.h"
#include "request_log/request_log.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const auto json = quvo::core::parse_json_strict(fuzz_text(data, size));
  if (!json) return 0;
  const auto entry = quvo::request_log::entry_from_json(json.value());
  if (!entry) return 0;
  const std::string line = quvo::request_log::entry_to_json_line(*entry);
  FUZZ_CHECK(line.ends_with('\n') && line.find('\n') == line.size() - 1);
  FUZZ_CHECK(quvo::core::is_valid_utf8(line));
  const auto again = quvo::core::parse_json_strict(line);
  FUZZ_CHECK(again.ok());
  const auto reread = quvo::request_log::entry_from_json(again.value());
  FUZZ_CHECK(reread.has_value() && *reread == *entry);
  return 0;
}
