#pragma once
// Large answers cross to the page deflated. The web view reads a stream of the program's own
// scheme 8 KB at a time, and each part is a message through the main threads of both
// processes: tens of megabytes of JSON would keep both busy for seconds, while deflated they
// are a tenth of that. The page inflates them off its own thread. Any thread.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quvo::shell {

// The largest piece a packed text is cut into.
inline constexpr std::size_t k_packing_piece_bytes = 8 * 1024 * 1024;

// The texts, one after the other, packed for the page: cut into pieces of at most
// k_packing_piece_bytes, each deflated on its own, a few side by side, into a raw deflate
// stream (no zlib or gzip wrapper: the page reads them as "deflate-raw") at the fastest level,
// which already shrinks JSON tenfold, so that the page can inflate them side by side too. The
// packed text is the sizes of the pieces' streams as decimal numbers separated by ",", a line
// end, and the streams one after the other. Taken as they are, so a large answer is never
// first copied into one text.
core::Result<std::string> pack_texts(std::initializer_list<std::string_view> texts);

}  // namespace quvo::shell
