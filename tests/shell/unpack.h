#pragma once
// Reads a large answer's packed text back in tests.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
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

// Reads a packed text as the page's reader does: the sizes of the pieces, a line end, and
// each piece a raw deflate stream of that size, inflated and joined.
inline std::string unpack(const std::string& packed) {
  const std::size_t line = packed.find('\n');
  EXPECT_NE(line, std::string::npos) << "no sizes";
  std::string out;
  std::size_t at = line + 1;
  std::size_t from = 0;
  const std::string sizes = packed.substr(0, line) + ",";
  for (std::size_t comma = sizes.find(','); comma != std::string::npos;
       from = comma + 1, comma = sizes.find(',', from)) {
    const std::size_t size = std::stoul(sizes.substr(from, comma - from));
    out += inflate_raw(packed.substr(at, size));
    at += size;
  }
  EXPECT_EQ(at, packed.size()) << "bytes after the last piece";
  return out;
}

}  // namespace quvo::shell
