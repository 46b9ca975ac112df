// Large answers are deflated for the page, which inflates them as "deflate-raw": what goes in
// must come out byte for byte, whatever the text, and in a tenth of the size for JSON.
#include "shell/answer_packing.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace quvo::shell {
namespace {

// Inflates a raw deflate stream as the page's DecompressionStream("deflate-raw") does; an
// error or trailing bytes fail the test.
std::string inflate_raw(const std::string& packed) {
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

std::string json_rows(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i)
    text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"email":"user)" +
            std::to_string(i) + R"(@example.test","tags":["a","b"]})";
  return text + "]";
}

TEST(AnswerPacking, WhatGoesInComesOutWhole) {
  std::string random_bytes(3 << 20, '\0');
  unsigned state = 7;
  for (char& c : random_bytes) c = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
  const std::vector<std::string> texts = {
      "", "{}",
      // accents, CJK, an emoji, quotes, backslashes, a line separator and a NUL
      std::string(R"({"v":"a\u00e9 é 中 😀 \"\\ )") + "\xe2\x80\xa8" + std::string(1, '\0') + "\"}",
      json_rows(200000),  // several megabytes, more than one output buffer
      random_bytes,       // does not shrink: the buffer must grow
  };
  for (const std::string& text : texts) {
    const auto packed = deflate_raw(text);
    ASSERT_TRUE(packed) << packed.error();
    EXPECT_EQ(inflate_raw(packed.value()), text) << "a text of " << text.size() << " bytes";
  }
}

TEST(AnswerPacking, JsonShrinksTenfold) {
  const std::string text = json_rows(100000);
  const auto packed = deflate_raw(text);
  ASSERT_TRUE(packed);
  EXPECT_LT(packed.value().size() * 10, text.size());
}

}  // namespace
}  // namespace quvo::shell
