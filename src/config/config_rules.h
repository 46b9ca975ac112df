#pragma once
// The rules of the configuration that the program itself checks as it starts (the build-time
// checker in tools/ applies them too): version texts, development addresses, window patterns.
#include <string_view>

namespace quvo::config {

// MAJOR.MINOR.PATCH with optional pre-release and build parts, as semantic versioning writes
// them.
bool is_semantic_version(std::string_view text);

// Dot-separated identifiers of letters, digits and "-" (semantic versioning's pre-release and
// build parts, reverse-domain identifiers); with numeric_no_leading_zero, an all-digit part
// may not start with 0.
bool is_identifier_list(std::string_view text, bool numeric_no_leading_zero);

// An http or https address with a host (a development server): read by the URL parser, with a
// port from 1 to 65535 when one is given.
bool is_http_origin_url(std::string_view text);

// Window patterns may use "*" for any run of characters.
bool window_pattern_matches(std::string_view pattern, std::string_view label);

}  // namespace quvo::config
