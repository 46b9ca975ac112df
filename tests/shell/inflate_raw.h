#pragma once
// Reads a large answer's packed text back in tests.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace quvo::shell {

// Inflates a raw deflate stream as the page's DecompressionStream("deflate-raw") does; an
// error or trailing bytes fail the test.
inline std::string inflate_raw(const std::string& packed) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  std::vector<char> buffer(1 << 16);
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer.data(), buffer.size() - z.avail_out);
  }
  EXPECT_EQ(status, Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
  inflateEnd(&z);
  return out;
}

}  // namespace quvo::shell
