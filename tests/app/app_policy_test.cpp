// The application's menu, exit decisions and the keys and secret names it keeps for itself.
#include "app/app_policy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quvo::app {
namespace {

TEST(ApplicationMenu, TwoSubmenusWithTheirItemsInOrder) {
  const auto menu = application_menu("quvo");
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0].title, "Quvo");
  EXPECT_EQ(menu[1].title, "Edit");
  auto roles = [](const shell::Submenu& s) {
    std::vector<shell::MenuRole> r;
    for (const auto& i : s.items) r.push_back(i.role);
    return r;
  };
  EXPECT_EQ(roles(menu[0]),
            (std::vector<shell::MenuRole>{shell::MenuRole::About, shell::MenuRole::Separator,
                                          shell::MenuRole::Quit}));
  EXPECT_EQ(roles(menu[1]),
            (std::vector<shell::MenuRole>{shell::MenuRole::Undo, shell::MenuRole::Redo,
                                          shell::MenuRole::Separator, shell::MenuRole::Cut,
                                          shell::MenuRole::Copy, shell::MenuRole::Paste,
                                          shell::MenuRole::SelectAll}));
  EXPECT_EQ(menu[0].items[2].label, "Quit Quvo");
  EXPECT_EQ(menu[1].items[6].label, "Select All");
  // Every item but a separator has a text and an action, and no two share an action.
  std::map<std::string, int> actions;
  for (const auto& sub : menu) {
    for (const auto& item : sub.items) {
      if (item.role == shell::MenuRole::Separator) continue;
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
}

}  // namespace
}  // namespace quvo::app
