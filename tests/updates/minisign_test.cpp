// minisign signatures made by the minisign program, checked by ours.
#include "updates/minisign.h"

#include <gtest/gtest.h>

#include "updates/minisign_fixture.h"

namespace quvo::updates {
namespace {

using testing::MinisignKeys;

// Has the real minisign program sign data, then checks that our parser and verifier accept it and
// refuse altered versions. Each fixture test starts with two fresh key pairs: "release", which
// key() gives to the verifier, and "other", for the wrong-key case. The malformed-text test needs
// no program, so it stands outside the fixture and runs even where minisign is missing.
class MinisignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp returns at once and the test body does not run, so no test sees missing
    // keys.
    if (!MinisignKeys::available()) GTEST_SKIP() << "minisign is not installed";
    pub_ = keys_.make_key("release");
    keys_.make_key("other");
  }
  // Goes through the Base64 form a build carries. On a parse error it records a failure and
  // returns an empty key, so value() is not called on an error.
  MinisignKey key() {
    auto k = parse_minisign_key(keys_.build_key("release"));
    EXPECT_TRUE(k.ok()) << k.error();
    return k.ok() ? k.value() : MinisignKey{};
  }
  MinisignKeys keys_;
  std::string pub_;
};

TEST_F(MinisignTest, GoodSignaturesOfBothFormsPass) {
  // The literal is split because \x7f would otherwise swallow the E as another hex digit. The
  // explicit length carries the data past the NUL, where a C string would stop.
  const std::string file = std::string(
                               "\x7f"
                               "ELF\0binary",
                               10) +
                           std::string(100000, 'x');
  for (bool legacy : {false, true}) {
    const auto sig =
        parse_minisign_signature(keys_.sign("release", file, "timestamp:1\tfile:quvo", legacy));
    ASSERT_TRUE(sig.ok()) << sig.error();
    EXPECT_EQ(sig.value().prehashed, !legacy);
    EXPECT_EQ(sig.value().trusted_comment, "timestamp:1\tfile:quvo");
    const auto checked = verify_minisign(key(), sig.value(), file);
    EXPECT_TRUE(checked.ok()) << (legacy ? "legacy: " : "prehashed: ") << checked.error();
  }
  // The key file's text and its bare key line read as the same key.
  const auto from_file = parse_minisign_key(pub_);
  ASSERT_TRUE(from_file.ok()) << from_file.error();
  EXPECT_EQ(from_file.value().key, key().key);
  // The id is the rest of the comment line after "key ", so our text form is compared with the one
  // minisign prints.
  const auto id_at = pub_.find("key ") + 4;
  EXPECT_EQ(key_id_text(key().key_id), pub_.substr(id_at, pub_.find('\n', id_at) - id_at));
}

TEST_F(MinisignTest, EveryAlterationIsRefusedWithASignatureMessage) {
  const std::string file = "the new program";
  const std::string good = keys_.sign("release", file, "timestamp:1");
  struct Case {
    const char* what;
    std::string signature;
    std::string file;
    const char* message;
  } cases[] = {
      {"another key", keys_.sign("other", file, "timestamp:1"), file, "made with another key"},
      {"tampered file", good, file + "!", "does not match the downloaded file"},
      {"tampered trusted comment", testing::with_trusted_comment(good, "timestamp:2"), file,
       "altered trusted comment"},
      {"legacy, tampered file", keys_.sign("release", file, "t", true), "the new programme",
       "does not match"},
  };
  for (const auto& c : cases) {
    const auto sig = parse_minisign_signature(c.signature);
    // Even the altered signatures are well formed and must parse, which leaves the refusal to
    // verify_minisign.
    ASSERT_TRUE(sig.ok()) << c.what << ": " << sig.error();
    const auto checked = verify_minisign(key(), sig.value(), c.file);
    ASSERT_FALSE(checked.ok()) << c.what;
    EXPECT_NE(checked.error().find(c.message), std::string::npos)
        << c.what << ": " << checked.error();
    EXPECT_NE(checked.error().find("signature"), std::string::npos) << c.what;
  }
}

TEST(MinisignText, MalformedKeysAndSignaturesAreRefused) {
  // The last one is a well-formed key line of another algorithm ("Xx").
  for (const char* text : {"", "not base64!", "untrusted comment: x\nAAAA\n",
                           "WHgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}) {
    EXPECT_FALSE(parse_minisign_key(text).ok()) << text;
  }
  for (const char* text :
       {"", "untrusted comment: x\n", "untrusted comment: a\nAAAA\ntrusted comment: b\nAAAA\n",
        "dW50cnVzdGVkIGNvbW1lbnQ6IHgK"}) {
    const auto sig = parse_minisign_signature(text);
    ASSERT_FALSE(sig.ok()) << text;
    EXPECT_NE(sig.error().find("signature"), std::string::npos);
  }
}

}  // namespace
}  // namespace quvo::updates
