// Large answers are deflated for the page in pieces, which it inflates as "deflate-raw": what
// goes in must come out byte for byte, whatever the text, and in a tenth of the size for JSON.
#include "shell/answer_packing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/unpack.h"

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
    const auto packed = pack_texts({text});
    ASSERT_TRUE(packed) << packed.error();
    EXPECT_EQ(unpack(packed.value()), text) << "a text of " << text.size() << " bytes";
  }
}

// The page inflates the pieces side by side: the texts must read back whole wherever the
// pieces begin and end, and no piece may be longer than its limit.
TEST(AnswerPacking, PiecesReadBackWholeWhereverTheyAreCut) {
  constexpr std::size_t piece = k_packing_piece_bytes;
  const std::string rows = json_rows(380000);  // a little under three pieces
  ASSERT_GT(rows.size(), 2 * piece);
  ASSERT_LT(rows.size(), 3 * piece);
  // a two-byte letter and a four-byte emoji across the ends of the first two pieces
  const std::string across = std::string(piece - 1, 'a') + "\xc3\xa9" +
                             std::string(piece - 3, 'b') + "\xf0\x9f\x98\x80" + "tail";
  struct Case {
    const char* what;
    std::string head;
    std::string text;
    std::size_t pieces;
  } cases[] = {
      {"nothing at all", "", "", 1},
      {"a head and no text", "head\n", "", 1},
      {"exactly one piece", "", std::string(piece, 'x'), 1},
      {"one byte more than a piece", "", std::string(piece + 1, 'y'), 2},
      {"a short head before a text of several pieces", "{\"value\":\"\"}\n[]\n", rows, 4},
      {"characters cut by the pieces", "", across, 3},
      {"more pieces than threads, the head itself longer than a piece", rows, rows + rows, 9},
  };
  for (const Case& c : cases) {
    const auto packed = pack_texts({c.head, c.text});
    ASSERT_TRUE(packed) << c.what << ": " << packed.error();
    const std::string sizes = packed.value().substr(0, packed.value().find('\n'));
    EXPECT_EQ(static_cast<std::size_t>(std::count(sizes.begin(), sizes.end(), ',')) + 1, c.pieces)
        << c.what << ": " << sizes;
    EXPECT_TRUE(unpack(packed.value()) == c.head + c.text) << c.what;
  }
}

TEST(AnswerPacking, JsonShrinksTenfold) {
  const std::string text = json_rows(100000);
  const auto packed = pack_texts({text});
  ASSERT_TRUE(packed);
  EXPECT_LT(packed.value().size() * 10, text.size());
}

}  // namespace
}  // namespace quvo::shell
