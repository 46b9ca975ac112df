#pragma once
// Large answers cross to the page deflated. The web view reads a stream of the program's own
// scheme 8 KB at a time, and each part is a message through the main threads of both
// processes: tens of megabytes of JSON would keep both busy for seconds, while deflated they
// are a tenth of that. The page inflates them in its reader worker. Any thread.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quvo::shell {

// Texts are deflated in pieces of at most this size side by side, a few threads at a time,
// and the pieces joined into the one stream: deflating is much of a large answer's way.
inline constexpr std::size_t k_packing_piece_bytes = 8 * 1024 * 1024;

// The texts, one after the other, as one raw deflate stream (no zlib or gzip wrapper: the
// page reads it as "deflate-raw"), at the fastest level, which already shrinks JSON tenfold.
// Taken as they are, so a large answer is never first copied into one text.
core::Result<std::string> deflate_raw(std::initializer_list<std::string_view> texts);

}  // namespace quvo::shell
