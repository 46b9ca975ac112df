// Messages from the page: only the application's page with the right token gets through, and
// the arguments handed on are always an object.
#include "fuzz/fuzz_check.h"
#include "shell/bridge_message.h"

namespace {
constexpr std::string_view k_token =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const auto text = fuzz_text(data, size);
  using quvo::shell::MessageOrigin;
  auto message =
      quvo::shell::read_bridge_message(text, k_token, MessageOrigin{"quvo://localhost/"});
  if (message) {
    FUZZ_CHECK(message.value().args.is_object());
    FUZZ_CHECK(text.find(k_token) != std::string_view::npos ||
               text.find("\\u") != std::string_view::npos);
    (void)quvo::shell::channel_id(message.value().args);
    (void)quvo::shell::delivery_script(k_token, message.value().args);
  }
  FUZZ_CHECK(
      !quvo::shell::read_bridge_message(text, k_token, MessageOrigin{"https://example.com/"}));
  return 0;
}
