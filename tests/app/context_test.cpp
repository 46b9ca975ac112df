// The generated context's start-up check and the data-file paths.
#include <gtest/gtest.h>

#include "app/context_builder.h"
#include "app/data_paths.h"
#include "config/app_config.h"
#include "shell/asset_fixture.h"

namespace quvo::app {
namespace {

namespace fs = std::filesystem;

// The address comparisons show that the context points at the configuration and the asset store it
// was given and does not copy them. Both must therefore outlive it; the fixture is declared first
// and so is destroyed last.
TEST(GeneratedContext, BuildsOnItsThreadFromValidData) {
  testing::PackedFixture assets(testing::files({{"/index.html", "<title>x</title>"}}));
  auto context = build_context_on_thread(config::app_config(), config::main_window_capability(),
                                         assets.store());
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context.value().config, &config::app_config());
  EXPECT_EQ(context.value().assets, &assets.store());
}

// Spoils one ingredient at a time: the configuration, then the capability, then the assets. The
// remaining ones stay valid, so each error has a single possible cause.
TEST(GeneratedContext, RefusesDataThatCannotMakeTheApplication) {
  testing::PackedFixture assets(testing::files({{"/index.html", "<title>x</title>"}}));
  const config::AppConfig good = config::app_config();
  struct Case {
    std::function<void(config::AppConfig&)> edit;
    const char* message;
  } cases[] = {
      {[](config::AppConfig& c) { c.version = "1.0"; }, "is not semantic"},
      {[](config::AppConfig& c) { c.dev_url = "localhost"; }, "development address"},
      {[](config::AppConfig& c) { c.windows = {}; }, "no window \"main\""},
  };
  // The generated table is const, so every row edits its own copy and good stays usable for the
  // checks after the loop.
  for (const auto& c : cases) {
    config::AppConfig bad = good;
    c.edit(bad);
    auto r = build_context_on_thread(bad, config::main_window_capability(), assets.store());
    ASSERT_FALSE(r) << c.message;
    EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
  }
  // The configuration has only the window "main", so a capability for "settings" would apply to
  // nothing and is refused.
  const std::string_view other_window[] = {"settings"};
  config::Capability cap = config::main_window_capability();
  cap.windows = other_window;
  auto stray = buildGeneratedContext(good, cap, assets.store());
  ASSERT_FALSE(stray);
  EXPECT_NE(stray.error().find("\"settings\" matches no window"), std::string::npos)
      << stray.error();

  // The store is usable but lacks the page that the main window opens, and the error must name
  // that path.
  testing::PackedFixture no_page(testing::files({{"/other.html", "x"}}));
  auto r = buildGeneratedContext(good, config::main_window_capability(), no_page.store());
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("/index.html"), std::string::npos) << r.error();
}

// The directories are passed as callables so that the fallback is asked for only when the first
// yields nothing; the counter proves it. In the temporary directory the file name gains a "quvo-"
// prefix: request_logs.jsonl becomes quvo-request_logs.jsonl.
TEST(DataFilePaths, DataDirectoryElsePrivateTemporaryDirectory) {
  int temp_asked = 0;
  const DirSource temp = [&]() -> std::optional<fs::path> {
    ++temp_asked;
    return fs::path("/run/user/1000");
  };
  const DirSource data = [] {
    return std::optional<fs::path>("/home/u/.local/share/com.quvo.desktop");
  };
  const DirSource none = [] { return std::optional<fs::path>(); };

  EXPECT_EQ(data_file_path(data, temp, k_request_log_file),
            fs::path("/home/u/.local/share/com.quvo.desktop/request_logs.jsonl"));
  EXPECT_EQ(data_file_path(data, temp, k_response_display_file),
            fs::path("/home/u/.local/share/com.quvo.desktop/response_display.json"));
  EXPECT_EQ(temp_asked, 0) << "the temporary directory is not touched when not needed";

  EXPECT_EQ(data_file_path(none, temp, k_request_log_file),
            fs::path("/run/user/1000/quvo-request_logs.jsonl"));
  EXPECT_EQ(data_file_path(none, temp, k_response_display_file),
            fs::path("/run/user/1000/quvo-response_display.json"));
  // With neither directory there is no path at all, rather than a bare file name that would land
  // in the working directory.
  EXPECT_FALSE(data_file_path(none, none, k_request_log_file));
}

}  // namespace
}  // namespace quvo::app
