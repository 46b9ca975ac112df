#pragma once
// Which addresses the window may show, and which go to the user's browser or mail program.
#include <string>
#include <string_view>

namespace quvo::shell {

inline constexpr std::string_view k_app_origin = "quvo://localhost";

// The application's own pages: quvo://localhost/...
bool is_app_page(std::string_view uri);

// Frame-internal documents a page may create for itself (about:blank, srcdoc, data:, blob:).
bool is_inline_document(std::string_view uri);

// http, https, mailto and tel: opened outside, never by the window itself.
bool opens_externally(std::string_view uri);

// The address as it may reach the desktop: a mailto: address loses the parameters that name
// local files for the mail program to attach (attach, attachment, in any case or escaping).
std::string without_attachments(std::string_view uri);

}  // namespace quvo::shell
