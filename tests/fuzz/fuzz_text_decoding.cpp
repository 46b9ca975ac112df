// Response text: whatever the bytes and the charset, the decoded text is valid UTF-8, and valid
// UTF-8 read as UTF-8 comes through unchanged. The first line is the Content-Type.
#include "core/utf8.h"
#include "fuzz/fuzz_check.h"
#include "http/text_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const auto text = fuzz_text(data, size);
  const auto nl = text.find('\n');
  const auto content_type = text.substr(0, nl == std::string_view::npos ? text.size() : nl);
  const auto bytes = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
  (void)quvo::http::charset_of(content_type);
  FUZZ_CHECK(quvo::core::is_valid_utf8(quvo::http::decode_text(bytes, content_type)));
  const std::string lossy = quvo::core::decode_utf8_lossy(text);
  FUZZ_CHECK(quvo::core::is_valid_utf8(lossy));
  if (quvo::core::is_valid_utf8(text)) {
    FUZZ_CHECK(lossy == text);
    FUZZ_CHECK(quvo::http::decode_text(text, "text/plain; charset=utf-8") == text);
  }
  FUZZ_CHECK(quvo::core::utf8_prefix_within(lossy, size / 2) <= size / 2);
  return 0;
}
