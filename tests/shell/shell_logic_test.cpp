// Close decisions, data directory and navigation rules.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "shell/close_policy.h"
#include "shell/data_dir.h"
#include "shell/navigation.h"

namespace quvo::shell {
namespace {

// Both values of the flag are checked, so these two lines fix the complete decision table.
TEST(ClosePolicy, TheInterfaceDecidesWhenItListens) {
  EXPECT_EQ(decide_close(true), CloseAction::Hold);
  EXPECT_EQ(decide_close(false), CloseAction::Destroy);
}

// The rows fix an order of precedence: an absolute XDG_DATA_HOME wins, an empty or relative one
// falls back to HOME plus .local/share, and with no absolute HOME either there is no directory at
// all.
TEST(DataDir, FromTheGivenEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::string> dir;
  } cases[] = {
      {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/u"}}, "/x/data/com.quvo.desktop"},
      {{{"HOME", "/home/u"}}, "/home/u/.local/share/com.quvo.desktop"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/share/com.quvo.desktop"},
      {{{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/u"}},
       "/home/u/.local/share/com.quvo.desktop"},  // relative values do not count
      {{{"XDG_DATA_HOME", "/x/data/"}}, "/x/data/com.quvo.desktop"},
      {{{"HOME", "relative"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    // Behaves like getenv: nullptr for a name that is not set, an empty string for one set to
    // nothing. The returned pointer refers into the row's own map, so it stays valid while the row
    // does.
    const EnvLookup env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    const auto dir = resolve_app_data_dir(env, "com.quvo.desktop");
    // Compared as text, not as paths, so a doubled separator counts as a difference: "/x/data/"
    // must give "/x/data/com.quvo.desktop".
    EXPECT_EQ(dir ? std::optional<std::string>(dir->string()) : std::nullopt, c.dir);
  }
}

TEST(Navigation, OwnPagesInlineDocumentsAndOutsideAddresses) {
  EXPECT_TRUE(is_app_page("quvo://localhost/"));
  EXPECT_TRUE(is_app_page("quvo://localhost/workspace?x=1"));
  EXPECT_TRUE(is_app_page("quvo://localhost"));
  EXPECT_FALSE(is_app_page("quvo://localhost.evil/"));
  EXPECT_FALSE(is_app_page("quvo://other/"));
  EXPECT_FALSE(is_app_page("https://localhost/"));

  EXPECT_TRUE(is_inline_document("about:blank"));
  EXPECT_TRUE(is_inline_document("about:srcdoc"));
  EXPECT_TRUE(is_inline_document("data:text/html,x"));
  EXPECT_TRUE(is_inline_document("blob:quvo://localhost/123"));
  EXPECT_FALSE(is_inline_document("file:///etc/passwd"));

  // The upper-case row requires the scheme to match whatever its case.
  for (const char* uri : {"http://a.test/", "HTTPS://a.test/", "mailto:a@b.test", "tel:+1"})
    EXPECT_TRUE(opens_externally(uri)) << uri;
  for (const char* uri : {"file:///tmp/x", "ftp://a.test/", "javascript:alert(1)",
                          "quvo://localhost/", "smb://host/share", ""})
    EXPECT_FALSE(opens_externally(uri)) << uri;
}

TEST(Navigation, MailLinksLoseTheFilesTheyName) {
  struct Case {
    const char* uri;
    const char* opened;
  } cases[] = {
      {"mailto:a@b.test?attach=/etc/passwd", "mailto:a@b.test"},
      {"mailto:a@b.test?subject=Hi&attachment=~/.ssh/id_rsa&body=x",
       "mailto:a@b.test?subject=Hi&body=x"},
      {"mailto:a@b.test?ATTACH=/etc/passwd&Attachment=/etc/shadow&cc=c@b.test",
       "mailto:a@b.test?cc=c@b.test"},
      {"mailto:a@b.test?%61ttach=/etc/passwd&attach%6D%45nt=/x", "mailto:a@b.test"},
      {"mailto:a@b.test?attach", "mailto:a@b.test"},
      {"MAILTO:a@b.test?subject=s&&attach=file:///etc/passwd&", "MAILTO:a@b.test?subject=s"},
      {"mailto:?to=a@b.test&attach=/etc/passwd", "mailto:?to=a@b.test"},
      // Names that only resemble one stay, as do other schemes' queries.
      {"mailto:a@b.test?attached=no&subject=attach=/x",
       "mailto:a@b.test?attached=no&subject=attach=/x"},
      {"mailto:a@b.test?subject=Hi&body=see%20attach",
       "mailto:a@b.test?subject=Hi&body=see%20attach"},
      {"mailto:a@b.test", "mailto:a@b.test"},
      {"https://a.test/?attach=/etc/passwd", "https://a.test/?attach=/etc/passwd"},
  };
  // Names are matched after percent-decoding and without regard to case: "attach%6D%45nt" reads as
  // "attachmEnt" and is dropped. What stays keeps its order and spelling, and the question mark
  // goes when no parameter is left.
  for (const Case& c : cases) EXPECT_EQ(without_attachments(c.uri), c.opened) << c.uri;
}

}  // namespace
}  // namespace quvo::shell
