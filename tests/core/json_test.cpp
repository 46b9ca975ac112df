/*
 * Tests strict parsing of JSON text, typed reading of records from the parsed value, and dumping
 * back to compact text. The parser cases pair an input with whether it must parse, and the record
 * cases run the parser first and then a reader over its result. Each test builds its own input, so
 * they share no state and can run in any order.
 */
#include "core/json.h"

#include <gtest/gtest.h>

namespace quvo::core {
namespace {

TEST(ParseJsonStrict, AcceptsAndRejects) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {R"( {"a":1} )", true},
      {"\n[1,2]\r\n", true},
      {R"({"a":1,"a":2})", false},        // repeated key
      {R"({"o":{"k":1,"k":1}})", false},  // repeated key, nested
      {R"([{"k":1},{"k":1}])", true},     // same key in sibling objects is fine
      {R"({"a":1} x)", false},            // trailing content
      {R"({"a":1}{"b":2})", false},
      {"", false},
      {R"({"s":"\ud800"})", false},  // lone surrogate
      {"{\"s\":\"\xff\"}", false},   // invalid UTF-8
      {R"({"a":1,})", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_json_strict(c.text).ok(), c.ok) << c.text;
  }
}

TEST(ParseJsonStrict, LimitsTheNestingDepthWithAClearError) {
  // nested(2, '[', ']') gives "[[]]", while objects(2) gives {"a":{"a":1}}. The innermost 1 adds
  // no level, so both helpers produce exactly the depth asked for.
  const auto nested = [](std::size_t depth, char open, char close) {
    return std::string(depth, open) + std::string(depth, close);
  };
  const auto objects = [](std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += R"({"a":)";
    return text + "1" + std::string(depth, '}');
  };
  struct Case {
    std::string name;
    std::string text;
    bool ok;
  } cases[] = {
      {"arrays at the limit", nested(k_max_json_depth, '[', ']'), true},
      {"objects at the limit", objects(k_max_json_depth), true},
      {"arrays one deeper", nested(k_max_json_depth + 1, '[', ']'), false},
      {"objects one deeper", objects(k_max_json_depth + 1), false},
      // Deep enough that a recursive copy of the document would overflow the stack.
      {"arrays 150000 deep", nested(150'000, '[', ']'), false},
      {"unclosed 150000 deep", std::string(150'000, '['), false},
  };
  for (const auto& c : cases) {
    auto parsed = parse_json_strict(c.text);
    ASSERT_EQ(parsed.ok(), c.ok) << c.name;
    if (!c.ok) {
      // The expected text spells out 256, so it has to change along with the limit the message
      // reports.
      EXPECT_EQ(parsed.error(), "JSON nested deeper than 256 levels") << c.name;
    }
  }
}

TEST(ParseJsonStrict, KeepsStructure) {
  auto r = parse_json_strict(R"({"a":[1,{"b":null}],"c":"x"})");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value()["a"][1]["b"], nullptr);
  EXPECT_EQ(r.value()["c"], "x");
}

TEST(RecordReader, TypesAndRanges) {
  // Reads all five fields before asking ok() once, which relies on the reader remembering a
  // failure. With status 65536 the first read fails and the four good reads after it must not
  // clear that.
  const auto read = [](const char* text) {
    auto j = parse_json_strict(text).value();
    // The order of this list matters for the array form, where values are matched by position. The
    // true on "note" lets an object leave it out, but an array must still hold all five entries.
    RecordReader r(j, {{"status"}, {"size"}, {"time"}, {"name"}, {"note", true}});
    const auto st = r.u16("status");
    const auto sz = r.u64("size");
    const auto tm = r.number("time");
    const auto nm = r.text("name");
    const auto nt = r.nullable_text("note");
    (void)st, (void)sz, (void)tm, (void)nm, (void)nt;
    return r.ok();
  };
  EXPECT_TRUE(read(R"({"status":200,"size":0,"time":1,"name":"a"})"));
  // 65535 and 18446744073709551615 are the largest values of 16 and 64 unsigned bits; 65536 below
  // is the first status out of range.
  EXPECT_TRUE(
      read(R"({"status":65535,"size":18446744073709551615,"time":1.5,"name":"a","note":null})"));
  EXPECT_TRUE(read(R"({"name":"a","time":2,"size":3,"status":4,"extra":[1]})"));  // any order
  EXPECT_TRUE(read(R"([200,1,2.5,"n",null])"));                                   // array form
  EXPECT_FALSE(read(R"([200,1,2.5,"n"])"));                                       // short array
  EXPECT_FALSE(read(R"({"status":65536,"size":0,"time":1,"name":"a"})"));
  EXPECT_FALSE(read(R"({"status":-1,"size":0,"time":1,"name":"a"})"));
  EXPECT_FALSE(read(R"({"status":200,"size":-1,"time":1,"name":"a"})"));
  // A size written as 1.0 is refused although it is whole, while time accepts both 1 and 1.5.
  EXPECT_FALSE(read(R"({"status":200,"size":1.0,"time":1,"name":"a"})"));
  EXPECT_FALSE(read(R"({"status":"200","size":0,"time":1,"name":"a"})"));
  EXPECT_FALSE(read(R"({"status":200,"size":0,"time":"1","name":"a"})"));
  EXPECT_FALSE(read(R"({"status":200,"size":0,"time":1})"));  // missing
  EXPECT_FALSE(read(R"({"status":200,"size":0,"time":1,"name":"a","note":5})"));
  EXPECT_FALSE(read(R"("text")"));
}

TEST(DumpCompact, KeepsKeyOrderAndReplacesBadUtf8) {
  OrderedJson j;
  j["z"] = 1;
  j["a"] = 1.5;
  j["m"] = nullptr;
  j["s"] = std::string("ok\xff");
  // Keys stay in insertion order, not sorted, and the stray byte FF becomes the three bytes of
  // U+FFFD.
  EXPECT_EQ(dump_compact(j), "{\"z\":1,\"a\":1.5,\"m\":null,\"s\":\"ok\xEF\xBF\xBD\"}");
}

}  // namespace
}  // namespace quvo::core
