// Where download_release may write, and the staged file that never leaves a part behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "updates/download_release.h"
#include "updates/minisign_fixture.h"
#include "updates/staged_file.h"

namespace quvo::updates {
namespace {
namespace fs = std::filesystem;

// Tries checked_destination and StagedFile on a real directory tree built afresh for each test,
// and pins the JSON text of a progress report. The tree has a Downloads folder with a subfolder
// and two links leading out of it, so a path can look inside the folder and resolve elsewhere. The
// staging test works in the same root, beside Downloads, and the whole tree is deleted afterwards.
class DownloadRules : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quvo-download-rules-XXXXXX";
    // mkdtemp fills in the X's in place and returns that same buffer, so the name must be a
    // writable array.
    root_ = ::mkdtemp(tmpl);
    fs::create_directories(root_ / "Downloads" / "sub");
    fs::create_symlink(root_, root_ / "Downloads" / "up");
    fs::create_symlink("/etc/passwd", root_ / "Downloads" / "link");
  }
  // remove_all deletes links themselves without following them, so the targets of "up" and "link"
  // are not reached through them.
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(DownloadRules, OnlyAPlainNameInsideTheDownloadsFolder) {
  const fs::path dl = root_ / "Downloads";
  const auto ok = checked_destination((dl / "quvo-setup.deb").string(), dl);
  ASSERT_TRUE(ok.ok()) << ok.error();
  // Comparing with the canonical folder keeps this true even where /tmp is itself a link.
  EXPECT_EQ(ok.value(), fs::canonical(dl) / "quvo-setup.deb");
  for (const std::string& bad :
       {std::string("quvo-setup"), (dl / "sub" / "x").string(), (dl / ".." / "x").string(),
        (dl / "up" / "x").string(), (root_ / "x").string(), (dl / "a\nb").string(),
        dl.string() + "/", (dl / "link").string(), (dl / "sub").string()}) {
    EXPECT_FALSE(checked_destination(bad, dl).ok()) << bad;
  }
  const auto missing = checked_destination((root_ / "nowhere" / "x").string(), root_ / "nowhere");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos);
}

TEST_F(DownloadRules, AStagedFileReplacesItsTargetOnlyWhenCommitted) {
  const fs::path target = root_ / "program";
  std::ofstream(target) << "old";
  {
    auto staged = StagedFile::create(root_ / ".program.update", target, 0755);
    ASSERT_TRUE(staged.ok()) << staged.error();
    ASSERT_TRUE(staged.value().write("half").ok());
  }  // dropped without a commit
  EXPECT_EQ(testing::MinisignKeys::read(target.string()), "old");
  EXPECT_FALSE(fs::exists(root_ / ".program.update"));

  // A link planted where the staging file goes is replaced, never followed.
  fs::create_symlink(root_ / "victim", root_ / ".program.update");
  auto staged = StagedFile::create(root_ / ".program.update", target, 0755);
  ASSERT_TRUE(staged.ok()) << staged.error();
  ASSERT_TRUE(staged.value().write("new").ok());
  ASSERT_TRUE(staged.value().commit().ok());
  // Nothing else creates "victim", so its presence would mean the bytes went through the link.
  EXPECT_FALSE(fs::exists(root_ / "victim"));
  EXPECT_EQ(testing::MinisignKeys::read(target.string()), "new");
  // ofstream created the old target without an execute bit, so this one can only come from the
  // 0755 given to create.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
}

TEST(DownloadProgressJson, KeysInOrder) {
  // 95 is not 5 of 9, which shows that percent is passed on as given, not worked out again.
  EXPECT_EQ(core::dump_compact(to_json({5, 9, 95})), R"({"loaded":5,"total":9,"percent":95})");
}

}  // namespace
}  // namespace quvo::updates
