// The release manifest and version order of the signed self-update.
#include "updates/self_update.h"

#include <gtest/gtest.h>

namespace quvo::updates {
namespace {

TEST(Versions, OrderAsSemanticVersions) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"1.0.6", "1.0.5", 1},
      {"1.0.5", "1.0.5", 0},
      {"1.0.4", "1.0.5", -1},
      {"1.0.10", "1.0.9", 1},
      {"2.0.0", "1.99.99", 1},
      {"v1.0.6", "1.0.6", 0},
      {"1.0.5-rc.1", "1.0.5", -1},
      {"1.0.5-rc.2", "1.0.5-rc.10", -1},
      {"1.0.5-beta", "1.0.5-alpha", 1},
      {"1.0.5+build.7", "1.0.5", 0},
      {"1.1", "1.0.9", 1},
  };
  for (const auto& c : cases) {
    const auto got = compare_versions(c.a, c.b);
    ASSERT_TRUE(got.has_value()) << c.a << " " << c.b;
    EXPECT_EQ((*got > 0) - (*got < 0), c.order) << c.a << " vs " << c.b;
  }
  for (const char* bad : {"", "x", "1..2", "1.0.5-", "1.0.5-a..b", "-1.0"})
    EXPECT_FALSE(compare_versions(bad, "1.0.0").has_value()) << bad;
}

std::string manifest(const std::string& version, const std::string& url = "https://h.test/f") {
  return R"({"version":")" + version + R"(","notes":"Faster.","pub_date":"2026-12-01T00:00:00Z",)" +
         R"("platforms":{"linux-x86_64":{"url":")" + url + R"(","signature":"c2ln"}}})";
}

TEST(Manifest, OffersOnlyANewerVersion) {
  const auto newer = read_manifest(manifest("1.0.6"), "1.0.5", "linux-x86_64");
  ASSERT_TRUE(newer.ok()) << newer.error();
  ASSERT_TRUE(newer.value().has_value());
  const UpdateOffer& offer = *newer.value();
  EXPECT_EQ(offer.version, "1.0.6");
  EXPECT_EQ(offer.current_version, "1.0.5");
  EXPECT_EQ(offer.body, "Faster.");
  EXPECT_EQ(
      core::dump_compact(to_json(offer)),
      R"({"version":"1.0.6","currentVersion":"1.0.5","date":"2026-12-01T00:00:00Z","body":"Faster."})");
  for (const char* same_or_older : {"1.0.5", "1.0.4", "0.9.0", "1.0.5-rc.1"}) {
    const auto none = read_manifest(manifest(same_or_older), "1.0.5", "linux-x86_64");
    ASSERT_TRUE(none.ok()) << same_or_older << ": " << none.error();
    EXPECT_FALSE(none.value().has_value()) << same_or_older;
  }
}

TEST(Manifest, UnusableManifestsFailWithWhy) {
  struct Case {
    std::string json;
    const char* message;
  } cases[] = {
      {"[]", "not a JSON object"},
      {"{", "not valid"},
      {R"({"version":1})", "no \"version\" text"},
      {R"({"version":"soon"})", "is not a version"},
      {R"({"version":"1.0.6","platforms":{"windows-x86_64":{}}})", "no file for linux-x86_64"},
      {manifest("1.0.6", "http://h.test/f"), "not an https address"},
      {R"({"version":"1.0.6","platforms":{"linux-x86_64":{"url":"https://h.test/f"}}})",
       "needs \"url\" and \"signature\""},
  };
  for (const auto& c : cases) {
    const auto got = read_manifest(c.json, "1.0.5", "linux-x86_64");
    ASSERT_FALSE(got.ok()) << c.json;
    EXPECT_NE(got.error().find(c.message), std::string::npos) << got.error();
  }
}

}  // namespace
}  // namespace quvo::updates
