/*
 * Checks how an HTTP answer becomes the record handed on as JSON, working from literals without a
 * connection. Header lines go one at a time through a parser, and the fields it keeps supply the
 * content type; the charset named there decides how body bytes become UTF-8 text. Other cases pin
 * the status phrases, the JSON form of the finished record and the reading of multipart parts from
 * JSON.
 */
#include <gtest/gtest.h>

#include "core/json.h"
#include "core/utf8.h"
#include "http/attempt.h"
#include "http/records.h"
#include "http/response_headers.h"
#include "http/status_text.h"
#include "http/text_decoding.h"

namespace quvo::http {
namespace {

TEST(StatusText, RegisteredPhrasesOnly) {
  // A code without a phrase gives an empty text rather than an error: 418, 299, 0 and 999 all come
  // back as "".
  const std::pair<int, const char*> cases[] = {
      {200, "OK"},
      {201, "Created"},
      {204, "No Content"},
      {301, "Moved Permanently"},
      {307, "Temporary Redirect"},
      {404, "Not Found"},
      {407, "Proxy Authentication Required"},
      {418, ""},
      {422, "Unprocessable Content"},
      {429, "Too Many Requests"},
      {502, "Bad Gateway"},
      {504, "Gateway Timeout"},
      {299, ""},
      {0, ""},
      {999, ""},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(status_text(static_cast<std::uint16_t>(code)), text) << code;
  }
}

// Feeds the lines in order to a fresh parser. The closing blank line may be left out, since
// take_kept also gives the fields of a block that has not ended.
HeaderList parse(std::initializer_list<std::string_view> lines) {
  ResponseHeaderParser p;
  for (auto l : lines) p.feed(l);
  return p.take_kept();
}

TEST(ResponseHeaders, KeptFieldsLowerCaseLastWins) {
  const auto kept =
      parse({"HTTP/1.1 200 Whatever\r\n", "Content-Type: text/html\r\n", "Set-Cookie: a=1\r\n",
             "SET-COOKIE: b=2\r\n", "X-Tab:\tv\twith tab \r\n", "X-Latin: caf\xc3\xa9\r\n",
             "X-Ctl: a\x01z\r\n", "X-Empty:\r\n", "\r\n"});
  // The two cookie lines merge into one entry holding the later value. X-Latin and X-Ctl vanish
  // whole, because a byte above ASCII or a control byte drops the field, while a tab inside a
  // value survives and blanks around it go.
  EXPECT_EQ(kept, (HeaderList{{"content-type", "text/html"},
                              {"set-cookie", "b=2"},
                              {"x-tab", "v\twith tab"},
                              {"x-empty", ""}}));
}

TEST(ResponseHeaders, EachBlockStartsAfresh) {
  ResponseHeaderParser p;
  // feed returns true only for the blank line that closes a block, so a caller can tell where an
  // interim answer such as 100 ends.
  EXPECT_FALSE(p.feed("HTTP/1.1 100 Continue\r\n"));
  EXPECT_TRUE(p.feed("\r\n"));
  EXPECT_EQ(p.status(), 100);
  p.feed("HTTP/1.1 302 Found\r\n");
  p.feed("Location: /next\r\n");
  EXPECT_TRUE(p.feed("\r\n"));
  EXPECT_EQ(p.status(), 302);
  EXPECT_TRUE(p.has_location());
  // A new status line has to clear the Location and the fields of the block before it; otherwise
  // the 204 would still look like a redirect.
  p.feed("HTTP/1.1 204 No Content\r\n");
  p.feed("X-A: 1\r\n");
  EXPECT_TRUE(p.feed("\r\n"));
  EXPECT_FALSE(p.has_location());
  EXPECT_EQ(p.kept(), (HeaderList{{"x-a", "1"}}));
}

TEST(ResponseHeaders, ContentTypeFallsBackWhenNotKept) {
  EXPECT_EQ(content_type_or_default(parse({"HTTP/1.1 200 OK", "Content-Type: text/csv"})),
            "text/csv");
  // The byte 0xE9 keeps this field from being stored, so the lookup finds nothing and gives the
  // same default as for an empty list.
  EXPECT_EQ(content_type_or_default(parse({"HTTP/1.1 200 OK", "Content-Type: text/\xe9"})),
            "text/plain");
  EXPECT_EQ(content_type_or_default({}), "text/plain");
}

TEST(NativeResponse, LossyBodyAndJsonKeyOrder) {
  RawResponse raw;
  raw.status = 200;
  raw.body = "\xff\xfe\xfd";
  raw.headers = {{"x-a", "1"}};
  raw.time_ms = 12.5;
  auto info = to_native_response(raw);
  ASSERT_TRUE(info.ok());
  // The size counts the bytes received, not the decoded text: 3 invalid bytes become 3 replacement
  // characters of 3 bytes each, so the text is 9 bytes long.
  EXPECT_EQ(info.value().size_bytes, 3u);
  EXPECT_EQ(info.value().body, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  // Compared as text, since comparing parsed objects could hide a change in key order. The content
  // type is the fallback, as the only header is x-a.
  EXPECT_EQ(core::dump_compact(to_json(info.value())),
            "{\"body\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\",\"contentType\":\"text/plain\","
            "\"status\":200,\"statusText\":\"OK\",\"timeMs\":12.5,\"sizeBytes\":3,"
            "\"headers\":{\"x-a\":\"1\"}}");
}

// The answer path holds a large body once: the record's JSON takes the text over.
TEST(NativeResponse, JsonTakesTheBodyOverWithoutACopy) {
  // A text of 1 MiB lies on the heap, so an unchanged data pointer after the move proves that the
  // buffer itself was handed over.
  NativeResponseInfo info;
  info.body = std::string(1 << 20, 'x');
  const char* bytes = info.body.data();
  const auto json = to_json(std::move(info));
  EXPECT_EQ(json["body"].get_ref<const std::string&>().data(), bytes);
  EXPECT_EQ(json["body"].get_ref<const std::string&>().size(), 1u << 20);
}

// Charset names match in either case and with quotes, and a missing or unknown one reads as UTF-8.
// The UTF-16 inputs give their length of 6 because a plain literal would end at its first zero
// byte.
TEST(TextDecoding, ByTheNamedCharset) {
  struct Case {
    std::string bytes;
    const char* content_type;
    std::string text;
  } cases[] = {
      {"caf\xe9", "text/plain; charset=ISO-8859-1", "caf\xc3\xa9"},
      {"caf\xe9", "text/plain; Charset=\"latin1\"", "caf\xc3\xa9"},
      {std::string("1\0.\0002\0", 6), "text/plain;charset=utf-16le", "1.2"},
      // A lone surrogate is one replacement, and the text after it stays aligned.
      {std::string("a\0\0\xdc"
                   "b\0",
                   6),
       "text/plain; charset=UTF-16LE",
       "a\xEF\xBF\xBD"
       "b"},
      {"caf\xc3\xa9", "text/plain", "caf\xc3\xa9"},
      {"caf\xc3\xa9", "text/plain; charset=no-such-charset", "caf\xc3\xa9"},
      {"a\xff"
       "b",
       "text/plain; charset=utf-8",
       "a\xEF\xBF\xBD"
       "b"},
      {"a\x80"
       "b",
       "text/plain; charset=us-ascii",
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode_text(c.bytes, c.content_type), c.text) << c.content_type;
  // Converters that let through what UTF-8 cannot hold: beyond U+10FFFF, a lone surrogate.
  const struct {
    // The first input is four units of 4 bytes: 'a', 0x110000, 0xD800 and 'b'.
    std::string bytes;
    const char* content_type;
  } passing_through[] = {
      {std::string("\0\0\0a\0\x11\0\0\0\0\xd8\0\0\0\0b", 16), "text/plain; charset=UCS-4BE"},
      {"a\xed\xa0\x80"
       "b",
       "text/plain; charset=ISO-10646/UTF8"},
  };
  for (const auto& c : passing_through) {
    const auto text = decode_text(c.bytes, c.content_type);
    // How many replacements stand in the middle is left open; the text must be valid UTF-8 and
    // keep its first and last characters.
    EXPECT_TRUE(core::is_valid_utf8(text)) << c.content_type;
    EXPECT_EQ(text.front(), 'a') << c.content_type;
    EXPECT_EQ(text.back(), 'b') << c.content_type;
  }
  EXPECT_EQ(charset_of("text/html; q=1; charset=utf-8"), "utf-8");
  EXPECT_EQ(charset_of("text/html"), std::nullopt);
}

TEST(MultipartPartPayload, ReadForms) {
  const auto read = [](const char* text) {
    return read_multipart_part(core::parse_json_strict(text).value());
  };
  // The object form ignores unknown keys, and an absent optional key reads as no value.
  auto obj = read(R"({"fieldName":"f","kind":"file","filePath":"/p","extra":1})");
  ASSERT_TRUE(obj.ok()) << obj.error();
  EXPECT_EQ(obj.value().kind, "file");
  EXPECT_EQ(obj.value().file_path, "/p");
  EXPECT_EQ(obj.value().value, std::nullopt);
  // The array form goes by position: the third element is the value, and null stands for an absent
  // one.
  auto arr = read(R"(["text","f","v",null,null])");
  ASSERT_TRUE(arr.ok());
  EXPECT_EQ(arr.value().value, "v");
  const auto missing = read(R"({"kind":"text"})");
  ASSERT_FALSE(missing.ok());
  // The error has to name the missing field. A field of the wrong type, such as the number below,
  // fails as well.
  EXPECT_NE(missing.error().find("fieldName"), std::string::npos);
  EXPECT_FALSE(read(R"({"kind":"text","fieldName":1})").ok());
}

}  // namespace
}  // namespace quvo::http
