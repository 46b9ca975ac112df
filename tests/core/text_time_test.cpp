/*
 * Tests the UTF-8 helpers and the time formatting, mostly as tables of input and exact output. The
 * UTF-8 cases are written as byte escapes so that broken sequences can be expressed. The local
 * date check depends on the current time and zone, so it looks at the shape alone.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/time_format.h"
#include "core/utf8.h"

namespace quvo::core {
namespace {

// A truncated but so far valid start such as E2 82 gets one mark. In F4 90 80 80 the second byte
// can't follow F4, as the value would pass U+10FFFF, so each of the four bytes gets its own.
TEST(Utf8, LossyDecodingReplacesMaximalSubparts) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},  // truncated 3-byte sequence: one mark
      {"\xE2\x82x", "\xEF\xBF\xBDx"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong: two marks
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_utf8_lossy(c.in), c.out) << c.in;
    // Text is valid exactly when lossy decoding leaves it unchanged, so the table needs no
    // separate flag.
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out) << c.in;
  }
}

TEST(Utf8, PrefixWithinStopsBeforeASplitCharacter) {
  EXPECT_EQ(utf8_prefix_within("abc", 5), 3u);
  EXPECT_EQ(utf8_prefix_within("abc", 2), 2u);
  EXPECT_EQ(utf8_prefix_within("a\xC3\xA9", 2), 1u);  // é would straddle the limit
  EXPECT_EQ(utf8_prefix_within("a\xC3\xA9", 3), 3u);
  // The first character takes four bytes, so nothing fits in three.
  EXPECT_EQ(utf8_prefix_within("\xF0\x9F\x98\x80z", 3), 0u);
}

TEST(Utf8, UpperCasing) {
  EXPECT_EQ(to_upper_unicode("patch"), "PATCH");
  EXPECT_EQ(to_upper_unicode("Get"), "GET");
  // One letter becomes two here, so mapping character by character is not enough.
  EXPECT_EQ(to_upper_unicode("stra\xC3\x9F"
                             "e"),
            "STRASSE");
}

// The fraction has 0, 3, 6 or 9 digits, the fewest that lose nothing: 120000ns is 120 microseconds
// and prints as .000120.
TEST(TimeFormat, Rfc3339FractionRule) {
  using namespace std::chrono;
  const sys_seconds base = sys_days{year{2026} / 3 / 4} + hours{5} + minutes{6} + seconds{7};
  struct Case {
    nanoseconds frac;
    const char* text;
  } cases[] = {
      {0ns, "2026-03-04T05:06:07+00:00"},           {500ms, "2026-03-04T05:06:07.500+00:00"},
      {1ms, "2026-03-04T05:06:07.001+00:00"},       {123456us, "2026-03-04T05:06:07.123456+00:00"},
      {1ns, "2026-03-04T05:06:07.000000001+00:00"}, {120000ns, "2026-03-04T05:06:07.000120+00:00"},
  };
  for (const auto& c : cases) {
    // The 1ns case needs a system clock that counts nanoseconds; a coarser one would cut it to
    // zero in this cast.
    EXPECT_EQ(rfc3339_utc(time_point_cast<system_clock::duration>(base + c.frac)), c.text);
  }
}

TEST(TimeFormat, LocalDateKeyShape) {
  const std::string key = local_date_key(std::chrono::system_clock::now());
  ASSERT_EQ(key.size(), 10u);
  EXPECT_EQ(key[4], '-');
  EXPECT_EQ(key[7], '-');
}

}  // namespace
}  // namespace quvo::core
