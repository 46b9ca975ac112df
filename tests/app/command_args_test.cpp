// Argument reading by kind: what each kind accepts and refuses, and that the first refused
// argument is the one the error names.
#include "app/command_args.h"

#include <gtest/gtest.h>

#include <functional>

namespace quvo::app {
namespace {

using Read = std::function<bool(ArgReader&)>;  // reads key "k"; true when a value came back

// A row pairs a reader bound to key "k" with the texts it is tried on. Because the texts are JSON
// and not plain values, "1" stands for a number and only R"("1")" would be a string.
struct Kind {
  const char* name;
  Read read;
  std::vector<const char*> accepted;  // JSON texts of the value of "k"; "" means absent
  std::vector<const char*> refused;
};

// An empty text gives {} so that the key is missing altogether, while "null" gives an object whose
// "k" is present and null; the table tries the two separately. The parse result is unwrapped
// unchecked, so a new row must hold valid JSON even when it belongs to the refused values.
core::Json args_with(const char* value) {
  if (*value == '\0') return core::Json::object();
  return core::Json{{"k", core::parse_json_strict(value).value()}};
}

// For the optional kinds has_value() looks at the outer optional: an absent or null argument is
// accepted, and only the inner optional is empty. The kinds without "optional" in their name
// refuse both. Counts go by how the number is written, so 2.0 and 1e2 are refused although they
// are whole. A display entry may also come as an array of its fields in order, with the cancelled
// flag last.
const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"text",
       [](ArgReader& r) { return r.text("k").has_value(); },
       {R"("")", R"("a b")"},
       {"", "null", "1", "true", "{}", "[]"}},
      {"optional text",
       [](ArgReader& r) { return r.optional_text("k").has_value(); },
       {"", "null", R"("x")"},
       {"1", "false", "[]", "{}"}},
      {"boolean",
       [](ArgReader& r) { return r.boolean("k").has_value(); },
       {"true", "false"},
       {"", "null", R"("true")", "0", "[]"}},
      {"optional count",
       [](ArgReader& r) { return r.optional_count("k").has_value(); },
       {"", "null", "0", "5000", "18446744073709551615"},
       {"-1", "2.5", "2.0", "1e2", R"("10")", "true", "[]"}},
      {"headers",
       [](ArgReader& r) { return r.headers("k").has_value(); },
       {"{}", R"({"Accept":"*/*","X-Empty":""})"},
       {"", "null", "[]", R"("a: b")", R"({"a":1})", R"({"a":null})"}},
      {"optional part list",
       [](ArgReader& r) { return r.part_list("k").has_value(); },
       {"", "null", "[]", R"([{"kind":"text","fieldName":"f","value":"v"}])",
        R"([["file","f",null,"/tmp/a","a.txt"]])"},
       {"{}", R"("x")", "[1]", R"([{"kind":"text"}])",
        R"([{"kind":"file","fieldName":"f","filePath":3}])"}},
      {"display entry",
       [](ArgReader& r) { return r.display_entry("k").has_value(); },
       {R"({"cancelled":false})", R"({"cancelled":true,"other":1,"response":null})",
        R"({"cancelled":false,"errorMessage":"x","failedRequest":{"method":"GET","url":"u"}})",
        R"([null,"x",["GET","u"],false])"},
       {"", "null", "[]", "{}", R"("x")", "true", R"({"cancelled":"no"})",
        R"({"cancelled":true,"errorMessage":3})",
        R"({"cancelled":true,"failedRequest":{"method":"GET"}})", R"([null,null,null])",
        R"([null,null,null,0])"}},
      {"channel",
       [](ArgReader& r) { return r.channel("k").has_value(); },
       {R"({"__quvoChannel":3})"},
       {"", "null", "3", "{}", R"({"__quvoChannel":"3"})", R"({"__quvoChannel":-1})",
        R"({"__quvoChannel":1,"x":2})"}},
  };
  return all;
}

// Each value gets a reader of its own because a refusal sticks: a shared reader would refuse
// everything after the first bad value, and later rows would pass or fail for the wrong reason.
TEST(ArgReader, EachKindAcceptsAndRefusesItsValues) {
  for (const Kind& kind : kinds()) {
    for (const char* value : kind.accepted) {
      const core::Json args = args_with(value);
      ArgReader r("cmd", args);
      EXPECT_TRUE(kind.read(r) && r.ok()) << kind.name << " refused " << value << ": " << r.error();
    }
    for (const char* value : kind.refused) {
      const core::Json args = args_with(value);
      ArgReader r("cmd", args);
      EXPECT_FALSE(kind.read(r)) << kind.name << " accepted " << value;
      // rfind with position 0 can match only at the start, so this tests for a prefix. The reason
      // after the colon differs by kind and is compared in full further down.
      EXPECT_EQ(r.error().rfind("invalid args `k` for command `cmd`: ", 0), 0u)
          << kind.name << " " << value << ": " << r.error();
    }
  }
}

// One reader takes all eight arguments in turn, which works only while each read succeeds; a
// single refusal would make the reads after it fail too.
TEST(ArgReader, ValuesComeThroughAsGiven) {
  const auto args = core::parse_json_strict(R"({
    "t": "a", "o": null, "b": false, "n": 7, "h": {"B": "2", "a": "1"},
    "p": [{"kind": "file", "fieldName": "f", "filePath": "/x", "fileName": null}],
    "e": {"cancelled": true, "errorMessage": "boom"}, "c": {"__quvoChannel": 9}})")
                        .value();
  ArgReader r("cmd", args);
  EXPECT_EQ(r.text("t"), "a");
  // The key is present with null. The outer optional says that the argument was accepted, the
  // inner one that it holds no text.
  const auto absent = r.optional_text("o");
  EXPECT_TRUE(absent && !*absent);
  EXPECT_EQ(r.boolean("b"), false);
  EXPECT_EQ(r.optional_count("n"), std::optional<std::uint64_t>{7});
  // Names keep their case and B stays ahead of a; a sort that ignores case would swap them.
  EXPECT_EQ(r.headers("h"), (http::HeaderList{{"B", "2"}, {"a", "1"}}));
  auto parts = r.part_list("p");
  // Accepted, a list given, exactly one part: all three must hold before the next line unwraps
  // both optionals and takes element 0, hence ASSERT and not EXPECT.
  ASSERT_TRUE(parts && *parts && (*parts)->size() == 1);
  EXPECT_EQ((**parts)[0].file_path, "/x");
  auto entry = r.display_entry("e");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->cancelled);
  EXPECT_EQ(entry->error_message, "boom");
  EXPECT_EQ(r.channel("c"), ChannelRef{9});
  EXPECT_TRUE(r.ok()) << r.error();
}

// First means first in the order of the calls, not of the JSON text: "a" stands earlier in the
// object and is wrong for a boolean too, but "b" is read before it and so is the one named.
TEST(ArgReader, TheFirstRefusedArgumentWinsAndLaterOnesAreNotRead) {
  const auto args = core::parse_json_strict(R"({"a": 1, "b": 2, "c": "ok"})").value();
  ArgReader r("cmd", args);
  EXPECT_TRUE(r.text("c"));
  EXPECT_FALSE(r.text("b"));
  EXPECT_FALSE(r.boolean("a"));
  EXPECT_FALSE(r.text("c"));  // after a refusal nothing more is read, good values included
  // The refusal of "a" came later and must not have replaced this text.
  EXPECT_EQ(r.error(),
            "invalid args `b` for command `cmd`: invalid type: number, expected a string");
}

// Compares whole messages, one fresh reader per row. An empty expected text means that the read
// was accepted, since a reader that has refused nothing reports an empty error.
TEST(ArgReader, ReasonsSayWhatWasWrong) {
  struct Case {
    const char* args;
    std::function<void(ArgReader&)> read;
    const char* error;
  };
  // The count rows meet at the top of the 64-bit range: 18446744073709551615 (2^64 - 1) passes
  // with no error, and one more is refused as too large.
  const std::vector<Case> cases = {
      {"{}", [](ArgReader& r) { (void)r.text("requestId"); },
       "invalid args `requestId` for command `cmd`: missing required key requestId"},
      {R"({"limit":-1})", [](ArgReader& r) { (void)r.optional_count("limit"); },
       "invalid args `limit` for command `cmd`: invalid value: a negative integer, expected an "
       "integer of 0 or more"},
      {R"({"limit":2.5})", [](ArgReader& r) { (void)r.optional_count("limit"); },
       "invalid args `limit` for command `cmd`: invalid type: a number with a fraction or an "
       "exponent, expected an integer of 0 or more"},
      {R"({"limit":18446744073709551616})", [](ArgReader& r) { (void)r.optional_count("limit"); },
       "invalid args `limit` for command `cmd`: invalid value: a number too large (above "
       "18446744073709551615), expected an integer of 0 or more"},
      {R"({"limit":18446744073709551615})", [](ArgReader& r) { (void)r.optional_count("limit"); },
       ""},
      {R"({"headers":{"X":1}})", [](ArgReader& r) { (void)r.headers("headers"); },
       "invalid args `headers` for command `cmd`: invalid type: number for header `X`, expected "
       "a string"},
      {R"({"entry":{}})", [](ArgReader& r) { (void)r.display_entry("entry"); },
       "invalid args `entry` for command `cmd`: invalid response display entry: missing field "
       "`cancelled`"},
      // A body that is not an object fails at the first key read, optional ones included.
      {R"([1,2])", [](ArgReader& r) { (void)r.optional_text("userId"); },
       "invalid args `userId` for command `cmd`: invalid type: array, expected an object of "
       "arguments"},
  };
  for (const Case& c : cases) {
    // The strict parser has to let 18446744073709551616 through, so that the range error comes
    // from the reader and can name the argument.
    const auto args = core::parse_json_strict(c.args).value();
    ArgReader r("cmd", args);
    c.read(r);
    EXPECT_EQ(r.error(), c.error) << c.args;
  }
}

// A default Json is null, not an object. It counts as having no arguments, so an optional read
// succeeds empty and a required one reports a missing key, whereas an array as the body is refused
// even for an optional read.
TEST(ArgReader, NoArgumentObjectReadsAsAnEmptyOne) {
  const core::Json none;
  ArgReader r("cmd", none);
  const auto user = r.optional_text("userId");
  EXPECT_TRUE(user && !*user);
  EXPECT_TRUE(r.ok());
  EXPECT_FALSE(r.text("key"));
  EXPECT_EQ(r.error(), "invalid args `key` for command `cmd`: missing required key key");
}

}  // namespace
}  // namespace quvo::app
