// Response header blocks, fed line by line: kept fields have lower-case names, values of
// visible ASCII or tabs, one field per name.
#include <set>
#include <string>

#include "fuzz/fuzz_check.h"
#include "http/response_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string_view rest = fuzz_text(data, size);
  quvo::http::ResponseHeaderParser parser;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const auto line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    rest.remove_prefix(line.size());
    (void)parser.feed(line);
    FUZZ_CHECK(parser.status() >= 0 && parser.status() <= 999);
    std::set<std::string> names;
    for (const auto& [name, value] : parser.kept()) {
      FUZZ_CHECK(!name.empty() && names.insert(name).second);
      for (const unsigned char c : name) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
      for (const unsigned char c : value) FUZZ_CHECK(c == '\t' || (c >= 0x20 && c < 0x7f));
    }
    (void)quvo::http::content_type_or_default(parser.kept());
  }
  return 0;
}
