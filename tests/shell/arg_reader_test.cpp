// The argument reader the plugin commands share with the native ones: the kinds only the
// plugins take, refused with the same texts.
#include "shell/arg_reader.h"

#include <gtest/gtest.h>

#include <functional>

namespace quvo::shell {
namespace {

// Turns a literal of the table into a value through the strict parser, and serves the expected
// values of any() as well as the arguments.
core::Json json(const char* text) { return core::parse_json_strict(text).value(); }

// Each case gives one reader a single read, so the error it leaves belongs to that read alone.
// Accepted reads must leave the error empty, and refused ones must name the argument, the command
// and the expected kind.
TEST(ShellArgReader, PluginKindsAcceptAndRefuseAsTheNativeCommandsDo) {
  using Read = std::function<bool(ArgReader&)>;  // true when the value read is the expected one
  // A case about a refusal passes when its lambda sees the failed read, so read is true there too
  // and the text is compared separately.
  struct Case {
    const char* args;
    Read read;
    const char* error;  // empty: accepted
  } cases[] = {
      {R"({"code":3})",
       [](ArgReader& r) {
         const auto v = r.optional_int("code");
         // v tells whether the read was accepted, and *v is what was read.
         return v && *v == 3;
       },
       ""},
      {"{}",
       [](ArgReader& r) {
         const auto v = r.optional_int("code");
         // A missing key is no error for an optional kind: the read succeeds and *v is empty,
         // unlike count(), which requires its key.
         return v && !*v;
       },
       ""},
      {R"({"code":"3"})", [](ArgReader& r) { return !r.optional_int("code"); },
       "invalid args `code` for command `cmd`: invalid type: string, expected an integer"},
      {R"({"code":4294967296})", [](ArgReader& r) { return !r.optional_int("code"); },
       "invalid args `code` for command `cmd`: invalid value: out of range, expected an integer"},
      {R"({"handler":7})", [](ArgReader& r) { return r.count("handler") == 7u; }, ""},
      {R"({"handler":-1})", [](ArgReader& r) { return !r.count("handler"); },
       "invalid args `handler` for command `cmd`: invalid value: a negative integer, expected an "
       "integer of 0 or more"},
      {"{}", [](ArgReader& r) { return !r.count("handler"); },
       "invalid args `handler` for command `cmd`: missing required key handler"},
      {R"({"multiple":null})",
       [](ArgReader& r) {
         const auto v = r.optional_boolean("multiple");
         // An explicit null reads the same way as a missing key does: accepted, without a value.
         return v && !*v;
       },
       ""},
      {R"({"multiple":"yes"})", [](ArgReader& r) { return !r.optional_boolean("multiple"); },
       "invalid args `multiple` for command `cmd`: invalid type: string, expected a boolean or "
       "null"},
      {R"({"paths":["a","b"]})",
       [](ArgReader& r) {
         // The list must keep its order. One element of another kind, as in ["a",1], refuses the
         // whole list.
         return r.text_list("paths") == std::vector<std::string>{"a", "b"};
       },
       ""},
      {R"({"paths":["a",1]})", [](ArgReader& r) { return !r.text_list("paths"); },
       "invalid args `paths` for command `cmd`: invalid type: number, expected a list of strings"},
      {R"({"filters":{}})", [](ArgReader& r) { return !r.optional_list("filters"); },
       "invalid args `filters` for command `cmd`: invalid type: object, expected a list or null"},
      {R"({"payload":{"a":[1]}})",
       [](ArgReader& r) { return r.any("payload") == json(R"({"a":[1]})"); }, ""},
      {"{}", [](ArgReader& r) { return r.any("payload") == core::Json(nullptr); }, ""},
  };
  for (const auto& c : cases) {
    const core::Json args = json(c.args);
    // args is a named local declared before the reader, so it outlives whatever the reader refers
    // to.
    ArgReader reader("cmd", args);
    EXPECT_TRUE(c.read(reader)) << c.args << " " << c.error;
    // Compared only after the read, because the read is what sets it.
    EXPECT_EQ(reader.error(), c.error) << c.args;
  }
}

}  // namespace
}  // namespace quvo::shell
