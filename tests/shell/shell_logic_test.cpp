// Menu structure, exit and close decisions, data directory and navigation rules.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shell/data_dir.h"
#include "shell/exit_policy.h"
#include "shell/menu_model.h"
#include "shell/navigation.h"

namespace quvo::shell {
namespace {

TEST(ApplicationMenu, TwoSubmenusWithTheirItemsInOrder) {
  const auto menu = application_menu("quvo");
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0].title, "Quvo");
  EXPECT_EQ(menu[1].title, "Edit");
  auto roles = [](const Submenu& s) {
    std::vector<MenuRole> r;
    for (const auto& i : s.items) r.push_back(i.role);
    return r;
  };
  EXPECT_EQ(roles(menu[0]),
            (std::vector<MenuRole>{MenuRole::About, MenuRole::Separator, MenuRole::Quit}));
  EXPECT_EQ(roles(menu[1]), (std::vector<MenuRole>{
                                MenuRole::Undo, MenuRole::Redo, MenuRole::Separator, MenuRole::Cut,
                                MenuRole::Copy, MenuRole::Paste, MenuRole::SelectAll}));
  EXPECT_EQ(menu[0].items[2].label, "Quit Quvo");
  EXPECT_EQ(menu[1].items[6].label, "Select All");
  // Every item but a separator has a text and an action, and no two share an action.
  std::map<std::string, int> actions;
  for (const auto& sub : menu) {
    for (const auto& item : sub.items) {
      if (item.role == MenuRole::Separator) continue;
      EXPECT_FALSE(item.label.empty());
      EXPECT_EQ(++actions[item.action], 1) << item.action;
    }
  }
}

TEST(ExitPolicy, ExitRequestsAndCloseRequests) {
  struct Case {
    std::optional<int> code;
    bool main_exists;
    ExitAction action;
    int exit_code;
  } cases[] = {
      {0, true, ExitAction::Exit, 0},  // the close guard's own exit
      {3, true, ExitAction::Exit, 3},
      {143, false, ExitAction::Exit, 143},
      {std::nullopt, true, ExitAction::PreventAndCloseMain, 0},
      {std::nullopt, false, ExitAction::Exit, 0},  // no window left to ask
  };
  for (const auto& c : cases) {
    const auto d = decide_exit(c.code, c.main_exists);
    EXPECT_EQ(d.action, c.action) << c.code.value_or(-1) << " " << c.main_exists;
    if (d.action == ExitAction::Exit) {
      EXPECT_EQ(d.code, c.exit_code);
    }
  }
  EXPECT_EQ(decide_close(true), CloseAction::Hold);
  EXPECT_EQ(decide_close(false), CloseAction::Destroy);
}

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
    const EnvLookup env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    const auto dir = resolve_app_data_dir(env, "com.quvo.desktop");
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

  for (const char* uri : {"http://a.test/", "HTTPS://a.test/", "mailto:a@b.test", "tel:+1"})
    EXPECT_TRUE(opens_externally(uri)) << uri;
  for (const char* uri : {"file:///tmp/x", "ftp://a.test/", "javascript:alert(1)",
                          "quvo://localhost/", "smb://host/share", ""})
    EXPECT_FALSE(opens_externally(uri)) << uri;
}

}  // namespace
}  // namespace quvo::shell
