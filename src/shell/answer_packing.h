#pragma once
// Large answers cross to the page deflated. The web view reads a stream of the program's own
// scheme 8 KB at a time, and each part is a message through the main threads of both
// processes: tens of megabytes of JSON would keep both busy for seconds, while deflated they
// are a tenth of that. The page inflates them in its reader worker. Any thread.
#include <string>
#include <string_view>

#include "core/result.h"

namespace quvo::shell {

// text as one raw deflate stream (no zlib or gzip wrapper: the page reads it as
// "deflate-raw"), at the fastest level, which already shrinks JSON tenfold.
core::Result<std::string> deflate_raw(std::string_view text);

}  // namespace quvo::shell
