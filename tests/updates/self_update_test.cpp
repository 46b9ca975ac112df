// The release manifest and version order of the signed self-update.
#include "updates/self_update.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "updates/minisign_fixture.h"

namespace quvo::updates {
namespace {

// Follows a signed self-update from version order, through reading the manifest and the signed
// version, to the checks made before a download. The first tests work on plain text, while the
// install tests sign with the minisign program and are skipped without it. Each install is
// expected to fail, either at a check or at the network, so the program file must stay as it was.
TEST(Versions, OrderAsSemanticVersions) {
  // Order is the sign of a against b. Numeric parts compare as numbers, so 1.0.10 is above 1.0.9
  // and rc.2 is below rc.10. A pre-release is below its release, while a leading v and anything
  // after + make no difference.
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
    // Reduces any result to -1, 0 or 1, so only the sign counts: 5 gives 1 - 0 = 1, and -3 gives 0
    // - 1 = -1.
    EXPECT_EQ((*got > 0) - (*got < 0), c.order) << c.a << " vs " << c.b;
  }
  // Malformed text gives no order at all, so it cannot pass for an older or equal version.
  for (const char* bad : {"", "x", "1..2", "1.0.5-", "1.0.5-a..b", "-1.0"})
    EXPECT_FALSE(compare_versions(bad, "1.0.0").has_value()) << bad;
}

// The arguments are spliced in without escaping, so they must hold no quotes or backslashes.
std::string manifest(const std::string& version, const std::string& url = "https://h.test/f") {
  return R"({"version":")" + version + R"(","notes":"Faster.","pub_date":"2026-12-01T00:00:00Z",)" +
         R"("platforms":{"linux-x86_64":{"url":")" + url + R"(","signature":"c2ln"}}})";
}

TEST(Manifest, OffersOnlyANewerVersion) {
  const auto newer = read_manifest(manifest("1.0.6"), "1.0.5", "linux-x86_64");
  ASSERT_TRUE(newer.ok()) << newer.error();
  // There are two layers: the Result says whether the manifest could be read, the optional inside
  // it whether there is anything newer.
  ASSERT_TRUE(newer.value().has_value());
  const UpdateOffer& offer = *newer.value();
  EXPECT_EQ(offer.version, "1.0.6");
  EXPECT_EQ(offer.current_version, "1.0.5");
  EXPECT_EQ(offer.body, "Faster.");
  EXPECT_EQ(
      core::dump_compact(to_json(offer)),
      R"({"version":"1.0.6","currentVersion":"1.0.5","date":"2026-12-01T00:00:00Z","body":"Faster."})");
  // Being up to date is a success with an empty offer, not an error. 1.0.5-rc.1 belongs here
  // because it sorts below the running 1.0.5.
  for (const char* same_or_older : {"1.0.5", "1.0.4", "0.9.0", "1.0.5-rc.1"}) {
    const auto none = read_manifest(manifest(same_or_older), "1.0.5", "linux-x86_64");
    ASSERT_TRUE(none.ok()) << same_or_older << ": " << none.error();
    EXPECT_FALSE(none.value().has_value()) << same_or_older;
  }
}

TEST(Manifest, UnusableManifestsFailWithWhy) {
  // The platform and address cases use 1.0.6, newer than the running 1.0.5, so "nothing newer"
  // cannot be the right answer for them.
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

TEST(SignedVersion, IsTheFileFieldOfTheTrustedComment) {
  // The version runs from "quvo-" to the next tab or the end, so its own hyphens stay:
  // "file:quvo-2.0.0-rc.1" gives 2.0.0-rc.1. An empty version or another program name gives none.
  struct Case {
    const char* comment;
    std::optional<std::string> version;
  } cases[] = {
      {"timestamp:1765843200\tfile:quvo-1.0.6", "1.0.6"},
      {"timestamp:1\tfile:quvo-2.0.0-rc.1\thashed", "2.0.0-rc.1"},
      {"file:quvo-1.0.6", "1.0.6"},
      {"timestamp:1", std::nullopt},
      {"timestamp:1\tfile:quvo-", std::nullopt},
      {"timestamp:1\tfile:other-1.0.6", std::nullopt},
      {"timestamp:1 file:quvo-1.0.6", std::nullopt},  // fields are tab-separated
  };
  for (const auto& c : cases) EXPECT_EQ(signed_release_version(c.comment), c.version) << c.comment;
}

// A genuinely signed file is installed only as the version its signature names, and only when
// that is newer than the running one; the refusal comes before anything is downloaded.
class SignedVersionInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::MinisignKeys::available()) GTEST_SKIP() << "minisign is not installed";
    keys_.make_key("release");
    auto key = parse_minisign_key(keys_.build_key("release"));
    ASSERT_TRUE(key.ok()) << key.error();
    key_ = key.value();
    // Placed in the key fixture's temporary directory, so it is deleted together with the keys.
    program_ = keys_.path("quvo");
    std::ofstream(program_) << "the running program";
  }
  core::Status install(const std::string& signature, const std::string& manifest_version,
                       bool* started) {
    UpdateOffer offer;
    offer.version = manifest_version;
    offer.current_version = "1.0.5";
    // Nothing listens there: an install that gets past the checks fails on the network.
    offer.url = "https://127.0.0.1:1/quvo";
    offer.signature = signature;
    InstallEvents events;
    events.started = [started](auto) { *started = true; };
    // The callback refers to this local promise, so install must wait for it before returning. It
    // has to be called exactly once: without a call get() would block for good, and a second
    // set_value would throw.
    std::promise<core::Status> done;
    download_and_install(offer, key_, program_, std::move(events), nullptr,
                         [&done](core::Status s) { done.set_value(std::move(s)); });
    return done.get_future().get();
  }
  testing::MinisignKeys keys_;
  MinisignKey key_;
  std::filesystem::path program_;
};

TEST_F(SignedVersionInstall, OnlyTheSignedVersionAsOfferedAndNewerGetsPastTheChecks) {
  const std::string file = "a genuinely signed build";
  // The bytes, key and timestamp stay the same, so these signatures differ only in the version
  // they name.
  const auto signed_as = [&](const std::string& version) {
    return keys_.sign("release", file, "timestamp:1765843200\tfile:quvo-" + version);
  };
  // The signed version must equal the offered one and also be newer than the running 1.0.5. So
  // 1.0.7 offered as 1.0.6 is refused although it is newer, and 1.0.5 offered as itself is refused
  // although it matches. The altered comment would meet both rules, and only the signature over
  // the comment stops it.
  struct Case {
    const char* what;
    std::string signature;
    const char* manifest_version;
    const char* message;
  } cases[] = {
      {"older, offered as newer", signed_as("1.0.4"), "1.0.6",
       "it is signed as version 1.0.4, but the manifest offers it as 1.0.6"},
      {"newer, offered as another", signed_as("1.0.7"), "1.0.6",
       "it is signed as version 1.0.7, but the manifest offers it as 1.0.6"},
      {"equal to the running one", signed_as("1.0.5"), "1.0.5",
       "its signed version 1.0.5 is not newer than the installed 1.0.5"},
      {"older, offered as itself", signed_as("1.0.4"), "1.0.4",
       "its signed version 1.0.4 is not newer than the installed 1.0.5"},
      {"no version in the comment", keys_.sign("release", file, "timestamp:1"), "1.0.6",
       "its signed trusted comment names no release version"},
      {"comment altered to the offered version",
       testing::with_trusted_comment(signed_as("1.0.4"), "timestamp:1765843200\tfile:quvo-1.0.6"),
       "1.0.6", "altered trusted comment"},
      {"newer and as offered", signed_as("1.0.6"), "1.0.6", "Download failed: network error"},
  };
  for (const auto& c : cases) {
    bool started = false;
    const auto status = install(c.signature, c.manifest_version, &started);
    ASSERT_FALSE(status.ok()) << c.what;
    EXPECT_NE(status.error().find(c.message), std::string::npos)
        << c.what << ": " << status.error();
    // This holds for the last case too: a failed connection does not count as a started download.
    EXPECT_FALSE(started) << c.what;
    EXPECT_EQ(testing::MinisignKeys::read(program_.string()), "the running program") << c.what;
  }
}

}  // namespace
}  // namespace quvo::updates
