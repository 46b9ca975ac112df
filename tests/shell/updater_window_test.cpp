// The signed self-update from the real window's page, against the local service's releases:
// a copy of the program checks, downloads, verifies and installs over itself, then restarts
// as the new program; a bad signature leaves it as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "quvo/build_settings.h"
#include "shell/probe_client.h"
#include "updates/minisign_fixture.h"

namespace quvo::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;
using namespace std::chrono_literals;

// Script text put before each page script here; it supplies call(), whose answer holds either ok
// or err.
const std::string& k_call = k_page_call;

// Each test gets its own copy of the program, its own folders and a new signing key, while the
// releases folder is the one the local service serves from.
class UpdaterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/shell/run-under-xvfb.sh";
    const char* service = std::getenv("QUVO_TEST_SERVICE_URL");
    if (!service) GTEST_SKIP() << "the local service is not running";
    if (!MinisignKeys::available()) GTEST_SKIP() << "minisign is not installed";
    origin_ = std::string(service).substr(0, std::string(service).find("/api/users"));
    // The service's data folder (mounted privately by the harness) beside its authority.
    releases_ =
        fs::path(build_settings::k_service_ca_file).parent_path().parent_path() / "releases";
    fs::create_directories(releases_);
    // The canonical path has no symbolic links, which matters because a path printed by the
    // restarted program is later compared with program_ as text.
    root_ = fs::canonical(make_temp_dir());
    for (const char* d : {"home", "run", "data", "app"}) fs::create_directories(root_ / d);
    ::chmod((root_ / "run").c_str(), 0700);
    // The update overwrites the running program's file, so a copy is run and the built binary
    // stays untouched.
    program_ = root_ / "app" / "quvo";
    fs::copy_file(QUVO_PROBE_BIN, program_);
    keys_.make_key("release");
  }
  // SetUp can stop or skip before these paths are set, and TearDown still runs then, hence the
  // checks for empty.
  void TearDown() override {
    if (!root_.empty()) remove_temp_dir(root_);
    if (!releases_.empty()) fs::remove_all(releases_);
  }

  // Takes the served bytes and the signature separately, so a test can publish a pair that does
  // not match. A second call replaces the first release.
  void publish(const std::string& served, const std::string& signature) {
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // anything reads it; the signature file below relies on this when base64 opens it.
    std::ofstream(releases_ / "quvo-9.9.9", std::ios::binary) << served;
    std::ofstream(root_ / "sig") << signature;
    // Without -w0 the output would be wrapped, and a raw line break is not allowed inside a JSON
    // string.
    const std::string b64 = run_command("base64 -w0 " + (root_ / "sig").string()).out;
    std::ofstream(releases_ / "latest.json")
        << R"({"version":"9.9.9","notes":"Signed.","platforms":{"linux-x86_64":{"url":")" << origin_
        << R"(/releases/download/quvo-9.9.9","signature":")" << b64 << "\"}}}";
  }

  // Points home, data, runtime and config folders into root_, and names the mark file that the new
  // program writes after the restart.
  std::map<std::string, std::string> env() {
    return {{"HOME", (root_ / "home").string()},
            {"XDG_DATA_HOME", (root_ / "data").string()},
            {"XDG_RUNTIME_DIR", (root_ / "run").string()},
            {"XDG_CONFIG_HOME", (root_ / "home/.config").string()},
            {"QUVO_UPDATE_MARK", (root_ / "restarted").string()},
            {"QUVO_PROBE_UPDATER_ENDPOINT", origin_ + "/releases/latest/download/latest.json"},
            {"QUVO_PROBE_UPDATER_PUBKEY", keys_.build_key("release")}};
  }

  // Checks, then downloads and installs; the page's answers and the channel's events.
  Json update(Probe& probe) {
    // Progress can arrive many times, so the Set keeps one of each event in order of first
    // arrival. The 100 ms pause lets late channel messages in before the list is read.
    return probe.js(k_call + R"js(
      const events = [];
      const found = await call('plugin:updater|check', {});
      const channel = new window.__QUVO__.Channel((m) => events.push(m.event));
      const installed = await call('plugin:updater|download_and_install', { onEvent: channel });
      await new Promise((r) => setTimeout(r, 100));
      return { found, installed, events: [...new Set(events)] };
    )js");
  }

  MinisignKeys keys_;
  std::string origin_;
  fs::path releases_, root_, program_;
};

TEST_F(UpdaterWindow, ASignedUpdateInstallsAndTheRestartedProgramIsTheNewOne) {
  const std::string original = MinisignKeys::read(program_.string());
  // The new program is a shell script that writes its own path to the mark file. The 200000
  // letters sit behind a # and only make the download large.
  const std::string next = "#!/bin/sh\necho \"quvo 9.9.9 from $0\" > \"$QUVO_UPDATE_MARK\"\n#" +
                           std::string(200000, 'p') + "\n";
  // Signs exactly the bytes of next, so the same signature fits the second release and not the
  // tampered one.
  const std::string good = keys_.sign("release", next, "timestamp:1\tfile:quvo-9.9.9");
  Probe probe(std::vector<std::string>{program_.string()}, env());
  probe.start();

  // A tampered file is refused with the signature message; the program stays as it was.
  publish(next + "echo tampered\n", good);
  // The check still finds 9.9.9, since only the served file was altered; the refusal comes from
  // the install step.
  const Json refused = update(probe);
  EXPECT_EQ(refused["found"]["ok"]["version"], "9.9.9") << refused;
  EXPECT_EQ(refused["found"]["ok"]["currentVersion"], "1.0.5") << refused;
  ASSERT_TRUE(refused["installed"].contains("err")) << refused;
  EXPECT_NE(refused["installed"]["err"].get<std::string>().find("signature does not match"),
            std::string::npos)
      << refused;
  // Compared inside EXPECT_TRUE so that a failure does not print the whole binary.
  EXPECT_TRUE(MinisignKeys::read(program_.string()) == original);

  // The same running process tries again, which also shows that a refused update does not block a
  // later one.
  publish(next, good);
  const Json r = update(probe);
  ASSERT_TRUE(r["installed"].contains("ok")) << r;
  EXPECT_EQ(r["events"], Json::array({"Started", "Progress", "Finished"})) << r;
  EXPECT_EQ(MinisignKeys::read(program_.string()), next);
  // The restart has to execute this file, so the replacement must keep the owner's execute
  // permission.
  EXPECT_EQ(fs::status(program_).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

  // The restart starts the program's file, now the new one, and this process ends.
  // (The process may end before the page hears the answer.)
  ASSERT_TRUE(probe.child().write_line(
      Json{{"id", 99}, {"js", "window.__QUVO__.invoke('plugin:process|restart', {}); return true;"}}
          .dump()));
  EXPECT_EQ(probe.child().wait(20s), 0);
  // The script runs on its own after the old process ends, so its mark is awaited for up to about
  // five seconds.
  for (int i = 0; i < 100 && !fs::exists(root_ / "restarted"); ++i)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(MinisignKeys::read((root_ / "restarted").string()),
            "quvo 9.9.9 from " + program_.string() + "\n");
}

TEST_F(UpdaterWindow, ABuildWithoutUpdaterSettingsSaysItOffersNoSelfUpdate) {
  auto plain = env();
  plain.erase("QUVO_PROBE_UPDATER_ENDPOINT");
  plain["QUVO_PROBE_UPDATER_ENDPOINT"] = "";
  Probe probe(plain);
  probe.start();
  const Json r = probe.js(k_call + "return await call('plugin:updater|check', {});");
  // The message is expected only where no public key was built in; otherwise the answer is not
  // checked.
  if (std::string(build_settings::k_updater_pubkey).empty())
    EXPECT_NE(r["err"].get<std::string>().find("This build offers no self-update"),
              std::string::npos)
        << r;
}

}  // namespace
}  // namespace quvo::testing
