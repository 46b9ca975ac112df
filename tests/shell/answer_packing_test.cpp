// Large answers are deflated for the page, which inflates them as "deflate-raw": what goes in
// must come out byte for byte, whatever the text, and in a tenth of the size for JSON.
#include "shell/answer_packing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/inflate_raw.h"

namespace quvo::shell {
namespace {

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
    const auto packed = deflate_raw({text});
    ASSERT_TRUE(packed) << packed.error();
    EXPECT_EQ(inflate_raw(packed.value()), text) << "a text of " << text.size() << " bytes";
  }
}

// Texts are packed in pieces side by side: the stream must read back whole wherever the
// pieces begin and end, and whatever the texts are cut into.
TEST(AnswerPacking, PiecesJoinIntoOneStream) {
  constexpr std::size_t piece = k_packing_piece_bytes;
  const std::string rows = json_rows(400000);  // several pieces
  // a two-byte letter and a four-byte emoji across the end of the first piece
  std::string across = std::string(piece - 1, 'a') + "\xc3\xa9" + std::string(piece - 3, 'b') +
                       "\xf0\x9f\x98\x80" + "tail";
  struct Case {
    const char* what;
    std::string head;
    std::string text;
  } cases[] = {
      {"nothing at all", "", ""},
      {"a head and no text", "head\n", ""},
      {"exactly one piece", "", std::string(piece, 'x')},
      {"one byte more than a piece", "", std::string(piece + 1, 'y')},
      {"a short head before a text of several pieces", "{\"value\":\"\"}\n[]\n", rows},
      {"characters cut by the pieces", "", across},
      {"more pieces than threads, the head itself longer than a piece", rows, rows + rows},
  };
  for (const Case& c : cases) {
    const auto packed = deflate_raw({c.head, c.text});
    ASSERT_TRUE(packed) << c.what << ": " << packed.error();
    EXPECT_TRUE(inflate_raw(packed.value()) == c.head + c.text) << c.what;
  }
}

TEST(AnswerPacking, JsonShrinksTenfold) {
  const std::string text = json_rows(100000);
  const auto packed = deflate_raw({text});
  ASSERT_TRUE(packed);
  EXPECT_LT(packed.value().size() * 10, text.size());
}

}  // namespace
}  // namespace quvo::shell
