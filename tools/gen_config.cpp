// Build step: checks config/app.json and the capability and writes them out as C++ tables.
// Any problem fails the build with the list of what is wrong.
#include <cstdio>
#include <filesystem>
#include <string>

#include "config/config_rules.h"
#include "core/json.h"
#include "core/private_files.h"
#include "tools/config_source.h"
#include "tools/write_if_changed.h"

namespace fs = std::filesystem;
using quvo::core::read_whole_file;

namespace {

// Loads the app configuration, the capability and the build settings as JSON, passes them through
// read_config, and turns the accepted result into C++ text for the output path. Each stage returns
// early through fail(), which prints to stderr and supplies exit status 1. Writing comes last, so
// a rejected input leaves an earlier output file as it was.
int fail(const std::string& message) {
  std::fprintf(stderr, "quvo-gen-config: %s\n", message.c_str());
  return 1;
}

quvo::core::Result<quvo::core::Json> load(const fs::path& file) {
  const auto text = read_whole_file(file);
  if (!text) return quvo::core::Error{file.string() + ": cannot be read"};
  auto json = quvo::core::parse_json_strict(*text);
  if (!json) return quvo::core::Error{file.string() + ": not valid JSON: " + json.error()};
  return json;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: quvo-gen-config <repo-root> <build_settings.json> <out.cpp>");
  const fs::path root = argv[1];
  const fs::path settings_file = argv[2];
  const fs::path out = argv[3];

  auto app = load(root / "config/app.json");
  if (!app) return fail(app.error());
  auto cap = load(root / "config/capabilities/main-window.json");
  if (!cap) return fail(cap.error());
  auto settings_json = load(settings_file);
  if (!settings_json) return fail(settings_json.error());

  quvo::config::BuildSettings settings;
  const auto& sj = settings_json.value();
  // An absent key falls back to an empty string here, so judging a missing setting is left to
  // read_config.
  settings.updater_endpoint = sj.value("UPDATER_ENDPOINT", "");
  settings.updater_pubkey = sj.value("UPDATER_PUBKEY", "");

  // Icon paths are resolved against the repo root, not the working directory, and a directory of
  // that name does not count.
  auto source = quvo::config::read_config(
      app.value(), cap.value(), settings,
      [&](const std::string& icon) { return fs::is_regular_file(root / icon); });
  if (!source) return fail("the configuration is not valid:\n" + source.error());

  const auto icon = read_whole_file(root / "icons/32x32.png");
  if (!icon) return fail("icons/32x32.png cannot be read");
  if (!quvo::tools::write_if_changed(out, quvo::config::emit_config_cpp(source.value(), *icon)))
    return fail(out.string() + ": cannot be written");
  // A disabled updater is only a note: the table is already written and the exit status stays 0.
  if (!source.value().updater_enabled)
    std::fprintf(stderr, "quvo-gen-config: note: %s\n",
                 source.value().updater_disabled_reason.c_str());
  return 0;
}
