// download_release and the signed self-update against real peers on loopback (the origin's
// TLS port and the local service's releases); run inside tests/net/run-with-peers.sh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "core/private_files.h"
#include "core/worker_pool.h"
#include "shell/child_process.h"
#include "updates/download_release.h"
#include "updates/minisign_fixture.h"
#include "updates/self_update.h"

namespace quvo::updates {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::MinisignKeys;

// The query after this address steers what the peer sends: size=10 gives 10 bytes of 'x',
// stream=300000 that many of 'z', and status sets the answer's code.
const std::string k_tls = "https://origin.test:18443";

std::string read(const fs::path& p) { return MinisignKeys::read(p.string()); }

// Gives each test a fresh root with a Downloads folder inside it. The extra level lets a test name
// a destination that is writable but lies outside the permitted folder.
class DownloadNet : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/quvo-download-net-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    downloads_ = root_ / "Downloads";
    fs::create_directories(downloads_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The result starts out as an error, so a run that never fills it in cannot pass for a success.
  struct Run {
    core::Result<std::uint64_t> result = core::Error{"not run"};
    std::vector<DownloadProgress> progress;
  };
  Run download(const std::string& url, const std::string& name,
               std::shared_ptr<std::atomic<bool>> cancel = nullptr,
               std::chrono::seconds stall_limit = k_release_stall_limit) {
    Run run;
    // The callback may come from another thread, hence the lock. It refers to locals of this
    // function, so it must not be called once download_release has returned.
    std::mutex m;
    run.result = download_release(
        {url, (downloads_ / name).string(), downloads_, std::move(cancel), stall_limit},
        [&](const DownloadProgress& p) {
          std::lock_guard lock(m);
          run.progress.push_back(p);
        });
    return run;
  }
  // Only the files named remain in the folder (no ".part" left behind).
  void expect_only(std::vector<std::string> names) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(downloads_)) found.push_back(e.path().filename());
    // A directory is listed in no fixed order, so both lists are sorted before they are compared.
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names);
  }
  fs::path root_, downloads_;
};

TEST_F(DownloadNet, ProgressComesAtThreePointsInOrderAndTheFileIsWhole) {
  const auto run = download(k_tls + "/setup?stream=300000", "quvo-setup.deb");
  ASSERT_TRUE(run.result.ok()) << run.result.error();
  EXPECT_EQ(run.result.value(), 300000u);
  // The last number stands at 95 when all 300000 bytes are counted and reaches 100 only in the
  // final message, so a complete transfer is not yet reported as a finished download.
  const std::vector<DownloadProgress> expected = {
      {0, 0, 0}, {300000, 300000, 95}, {300000, 300000, 100}};
  EXPECT_EQ(run.progress, expected);
  EXPECT_EQ(read(downloads_ / "quvo-setup.deb"), std::string(300000, 'z'));
  expect_only({"quvo-setup.deb"});

  // An empty 204 passes and writes an empty file.
  const auto chunked = download(k_tls + "/setup?size=0&status=204", "empty.deb");
  ASSERT_TRUE(chunked.result.ok()) << chunked.result.error();
  // With nothing to count, the final message must still reach 100, or a listener waiting for the
  // end would see none.
  EXPECT_EQ(chunked.progress.back(), (DownloadProgress{0, 0, 100}));
  EXPECT_TRUE(fs::exists(downloads_ / "empty.deb"));
}

TEST_F(DownloadNet, AFailedDownloadLeavesAnExistingFileAsItWasAndNoPart) {
  struct Case {
    std::string url;
    const char* message;
    // It is 1 in every row: the opening message goes out even for an address that is refused
    // without a request, and none follows a failure.
    std::size_t progress_messages;
  } cases[] = {
      // The connection drops part way through the body.
      {k_tls + "/setup?short=1&size=5000", "Download read error: ", 1},
      {k_tls + "/setup?status=404", "Download failed (404 Not Found)", 1},
      {k_tls + "/setup?status=304", "Download failed (304 Not Modified)", 1},
      // A redirect to plain http is refused before anything is asked of it.
      {k_tls + "/setup?status=302&location=http://origin.test:18080/never",
       "Download failed: redirect to an address that is not https", 1},
      {"http://origin.test:18080/setup", "Download failed: an address that is not https", 1},
      {"not a url", "Download failed: invalid URL", 1},
  };
  for (const auto& c : cases) {
    // Written anew in each round, so that damage done by one case cannot carry over into the next.
    std::ofstream(downloads_ / "quvo-setup.deb") << "the old installer";
    const auto run = download(c.url, "quvo-setup.deb");
    ASSERT_FALSE(run.result.ok()) << c.url;
    // Only the start is compared, because a read error goes on with details of the broken
    // connection.
    EXPECT_TRUE(run.result.error().starts_with(c.message)) << run.result.error();
    EXPECT_EQ(run.progress.size(), c.progress_messages) << c.url;
    EXPECT_EQ(read(downloads_ / "quvo-setup.deb"), "the old installer") << c.url;
    expect_only({"quvo-setup.deb"});
  }
  // The redirect was never followed.
  const auto seen = testing::run_command("curl -s 'http://127.0.0.1:18080/_record?path=/never'");
  // The plain port reports the requests it recorded for a path. An empty list shows that the
  // target was refused before it was contacted, not after.
  EXPECT_EQ(seen.out, "[]");
}

TEST_F(DownloadNet, AnExistingFileIsReplacedOnlyByAWholeDownload) {
  std::ofstream(downloads_ / "quvo-setup.deb") << "the old installer";
  const auto run = download(k_tls + "/setup?size=10", "quvo-setup.deb");
  ASSERT_TRUE(run.result.ok()) << run.result.error();
  // The new file is shorter than the old text, 10 bytes against 17, so the comparison would also
  // catch 7 old bytes left at the end by writing over the file in place.
  EXPECT_EQ(read(downloads_ / "quvo-setup.deb"), std::string(10, 'x'));
  expect_only({"quvo-setup.deb"});
}

TEST_F(DownloadNet, ACancelledDownloadEndsAtOnceAndRemovesItsPart) {
  // The thread and the download each hold a share of the flag, so it lives as long as either still
  // uses it.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  std::thread canceller([cancel] {
    std::this_thread::sleep_for(300ms);
    cancel->store(true);
  });
  const auto start = std::chrono::steady_clock::now();
  const auto run = download(k_tls + "/setup?endless=1", "quvo-setup.deb", cancel);
  // Joined before the first assertion: a failed ASSERT returns from the test at once, and
  // destroying a thread that is still joinable ends the whole program.
  canceller.join();
  ASSERT_FALSE(run.result.ok());
  EXPECT_EQ(run.result.error(), "Download failed: the download was cancelled");
  // The body has no end of its own, so only the flag can stop it. The 3 seconds include the 300 ms
  // before the flag is set.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  expect_only({});
}

// A large installer on a slow line: bounded by stalled progress, not by its total time.
TEST_F(DownloadNet, ASlowButMovingDownloadCompletesAndAStalledOneFails) {
  // 42 pieces, one each half second: longer than the 20 seconds a send may take in all.
  const auto start = std::chrono::steady_clock::now();
  // The stall limit is 2 seconds and a piece comes every 500 ms, so the limit is never reached
  // although the whole takes over 20 seconds. With 1000 bytes a piece, 42 pieces make the 42000
  // bytes expected below.
  const auto slow = download(k_tls + "/setup?trickle=42&every=500", "slow.deb", nullptr, 2s);
  ASSERT_TRUE(slow.result.ok()) << slow.result.error();
  EXPECT_GT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_EQ(slow.result.value(), 42000u);
  EXPECT_EQ(slow.progress.back(), (DownloadProgress{42000, 42000, 100}));
  EXPECT_EQ(read(downloads_ / "slow.deb"), std::string(42000, 'z'));

  // Headers and part of the body, then nothing: it fails once nothing came for the limit.
  std::ofstream(downloads_ / "stalled.deb") << "the old installer";
  const auto stalled = download(k_tls + "/setup?stall=5000", "stalled.deb", nullptr, 2s);
  ASSERT_FALSE(stalled.result.ok());
  EXPECT_TRUE(stalled.result.error().starts_with("Download read error: "))
      << stalled.result.error();
  // The message has to name the limit that was passed in, which shows that the stall ended the
  // download and not some other read error.
  EXPECT_NE(stalled.result.error().find("2 seconds"), std::string::npos) << stalled.result.error();
  // The part of the body that did arrive brings no message of its own, so the opening one stays
  // alone.
  EXPECT_EQ(stalled.progress, (std::vector<DownloadProgress>{{0, 0, 0}}));
  EXPECT_EQ(read(downloads_ / "stalled.deb"), "the old installer");
  // Both names are expected: the finished file from the first half, and the old installer that the
  // stalled download was not allowed to replace.
  expect_only({"slow.deb", "stalled.deb"});
}

TEST_F(DownloadNet, DestinationsOutsideTheDownloadsFolderAreRefusedBeforeAnyRequest) {
  // The destination is a sibling of the Downloads folder, in a directory the test can write to, so
  // the refusal comes from the check of the path and not from missing rights.
  const auto run = download_release(
      {k_tls + "/outside?size=3", (root_ / "elsewhere").string(), downloads_, nullptr}, {});
  ASSERT_FALSE(run.ok());
  EXPECT_TRUE(run.error().starts_with("Save error: ")) << run.error();
  EXPECT_FALSE(fs::exists(root_ / "elsewhere"));
  // The address asks for a good 3 byte file, so an empty record proves that the destination is
  // judged before the server is contacted.
  EXPECT_EQ(testing::run_command("curl -s 'http://127.0.0.1:18080/_record?path=/outside'").out,
            "[]");
}

// The signed self-update against the local service's releases folder.
class SelfUpdateNet : public ::testing::Test {
 protected:
  // Each GTEST_SKIP returns from here at once and the test body is then left out, but TearDown
  // still runs. The paths are therefore set only after the checks and the lock.
  void SetUp() override {
    const char* service = std::getenv("QUVO_TEST_SERVICE_URL");
    const char* work = std::getenv("QUVO_NET_WORK");
    if (!service || !work) GTEST_SKIP() << "the local service is not running";
    if (!MinisignKeys::available()) GTEST_SKIP() << "minisign is not installed";
    // Cuts the address down to what stands before "/api/users". If that part is absent, find gives
    // npos and the address is kept whole.
    origin_ = std::string(service).substr(0, std::string(service).find("/api/users"));
    // The service has one releases folder: tests that publish into it take turns.
    lock_.reset(
        ::open((fs::path(work) / "releases.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    // LOCK_EX waits until another holder lets go. The lock belongs to the open descriptor, so it
    // lasts as long as lock_ keeps that open.
    ASSERT_TRUE(lock_ && ::flock(lock_.get(), LOCK_EX) == 0);
    releases_ = fs::path(work) / "service" / "releases";
    fs::create_directories(releases_);
    char tmpl[] = "/tmp/quvo-self-update-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    fs::create_directories(root_ / "app");
    program_ = root_ / "app" / "quvo";
    // The stream is a temporary and closes at the end of the statement. That matters because Linux
    // refuses to run a file that is still open for writing.
    std::ofstream(program_) << program_text("1.0.5");
    fs::permissions(program_, fs::perms(0755));
    // The updater is given the public key of "release" only; "other" exists to make signatures
    // that are well formed but must be refused.
    keys_.make_key("release");
    keys_.make_key("other");
    auto key = parse_minisign_key(keys_.build_key("release"));
    ASSERT_TRUE(key.ok()) << key.error();
    key_ = key.value();
  }
  void TearDown() override {
    // An empty path means that SetUp stopped early. In that case the shared releases folder must
    // stay untouched, since the lock was not obtained and another test may be using it.
    if (!root_.empty()) fs::remove_all(root_);
    if (!releases_.empty()) fs::remove_all(releases_);
  }

  // A program that reports its version; padded so the download comes in several pieces.
  static std::string program_text(const std::string& version) {
    // "exit 0" ends the script before the padding, and the '#' turns the 300000 letters into a
    // comment, so the size changes nothing in what the program prints.
    return "#!/bin/sh\necho quvo " + version + "\nexit 0\n#" + std::string(300000, 'p') + "\n";
  }
  static std::string base64(const std::string& text) {
    // The length macro counts the terminating zero that sodium writes, so the buffer is made one
    // byte too long and cut by one afterwards.
    std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                      text.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);
    return out;
  }
  // Publishes a release: the file as served and the signature the manifest carries.
  void publish(const std::string& version, const std::string& served,
               const std::string& signature) {
    // The served bytes and the signature are separate arguments so that a test can publish a pair
    // that does not match. latest.json is overwritten on each call, so the last release published
    // is the one on offer.
    std::ofstream(releases_ / ("quvo-" + version), std::ios::binary) << served;
    std::ofstream(releases_ / "latest.json")
        << R"({"version":")" << version
        << R"(","notes":"Signed.","pub_date":"2026-12-16T00:00:00Z",)"
        << R"("platforms":{")" << platform_target() << R"(":{"url":")" << origin_
        << "/releases/download/quvo-" << version << R"(","signature":")" << base64(signature)
        << "\"}}}";
  }
  // Turns the callback into a plain return value by waiting on a promise. There is no time limit
  // here: a check that never called back would hang the test.
  core::Result<std::optional<UpdateOffer>> check(const std::string& installed = "1.0.5") {
    std::promise<core::Result<std::optional<UpdateOffer>>> p;
    check_for_update(origin_ + "/releases/latest/download/latest.json", installed,
                     [&p](auto found) { p.set_value(std::move(found)); });
    return p.get_future().get();
  }
  struct Installed {
    core::Status status = core::Error{"not run"};
    std::vector<std::string> events;
    std::uint64_t received = 0;
  };
  // Runs the whole update and waits for its final status, recording the events on the way. The
  // status starts as an error, so only a reported success counts as one.
  Installed install(const UpdateOffer& offer,
                    std::chrono::seconds stall_limit = k_release_stall_limit) {
    Installed out;
    std::mutex m;
    InstallEvents events;
    events.started = [&](std::optional<std::uint64_t> length) {
      std::lock_guard lock(m);
      out.events.push_back("Started " + (length ? std::to_string(*length) : "-"));
    };
    events.progress = [&](std::uint64_t chunk) {
      std::lock_guard lock(m);
      // Repeated progress is folded into one entry, so the order can be compared however many
      // pieces the network delivers; the bytes are summed separately. Looking at back() relies on
      // the started event having come first.
      if (out.events.back() != "Progress") out.events.push_back("Progress");
      out.received += chunk;
    };
    events.finished = [&] {
      std::lock_guard lock(m);
      out.events.push_back("Finished");
    };
    // One worker is enough, as each call installs a single update. The installer only sees a
    // function that submits tasks, and the promise carries its result back to this thread.
    core::WorkerPool pool(1);
    std::promise<core::Status> p;
    download_and_install(
        offer, key_, program_, std::move(events),
        [&pool](std::function<void()> t) { return pool.submit(std::move(t)); },
        [&p](core::Status s) { p.set_value(std::move(s)); }, stall_limit);
    out.status = p.get_future().get();
    return out;
  }
  std::string run_program() { return testing::run_command(program_.string()).out; }
  // The folder of the program must hold nothing else, so a temporary download or a backup left
  // beside it fails the test.
  void expect_only_the_program() {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(program_.parent_path()))
      found.push_back(e.path().filename());
    EXPECT_EQ(found, std::vector<std::string>{"quvo"});
  }

  core::UniqueFd lock_;  // released last, after TearDown
  MinisignKeys keys_;
  MinisignKey key_;
  std::string origin_;
  fs::path releases_, root_, program_;
};

TEST_F(SelfUpdateNet, AGoodUpdateInstallsAndTheProgramThenReportsTheNewVersion) {
  const std::string next = program_text("1.0.6");
  // The signature covers the exact bytes to be served. The trusted comment holds a timestamp and a
  // file name, separated by a tab.
  publish("1.0.6", next, keys_.sign("release", next, "timestamp:1765843200\tfile:quvo-1.0.6"));
  const auto found = check();
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_TRUE(found.value().has_value());
  EXPECT_EQ(found.value()->version, "1.0.6");
  // The "notes" text of the manifest arrives as the body of the offer.
  EXPECT_EQ(found.value()->body, "Signed.");
  const auto installed = install(*found.value());
  ASSERT_TRUE(installed.status.ok()) << installed.status.error();
  // The length announced at the start must be the full size of the file, and the same number must
  // come out as the sum of the pieces.
  const std::vector<std::string> order = {"Started " + std::to_string(next.size()), "Progress",
                                          "Finished"};
  EXPECT_EQ(installed.events, order);
  EXPECT_EQ(installed.received, next.size());
  // Running the installed file proves more than comparing it would: the replacement must also have
  // the right to execute.
  EXPECT_EQ(run_program(), "quvo 1.0.6");
  expect_only_the_program();
}

TEST_F(SelfUpdateNet, BadSignaturesAreRefusedAndTheOldProgramStays) {
  const std::string next = program_text("1.0.6");
  const std::string good = keys_.sign("release", next, "timestamp:1765843200\tfile:quvo-1.0.6");
  // Each row breaks one thing only: the key, the file after signing, or the trusted comment, which
  // minisign covers with a signature of its own. The messages differ so that a row cannot pass for
  // the wrong reason.
  struct Case {
    const char* what;
    std::string served;
    std::string signature;
    const char* message;
  } cases[] = {
      {"signed with another key", next, keys_.sign("other", next, "timestamp:1"),
       "made with another key"},
      {"tampered file", next + "echo tampered\n", good, "does not match the downloaded file"},
      {"tampered trusted comment", next,
       testing::with_trusted_comment(good, "timestamp:1\tfile:evil"), "altered trusted comment"},
  };
  for (const auto& c : cases) {
    publish("1.0.6", c.served, c.signature);
    const auto found = check();
    // The offer is still made, because the check only reads the manifest; the signature is judged
    // during the install, when the file is there.
    ASSERT_TRUE(found.ok() && found.value()) << c.what;
    const auto installed = install(*found.value());
    ASSERT_FALSE(installed.status.ok()) << c.what;
    EXPECT_NE(installed.status.error().find(c.message), std::string::npos)
        << installed.status.error();
    EXPECT_NE(installed.status.error().find("signature"), std::string::npos) << c.what;
    // Comparing the bytes and running the program show together that the old file was neither
    // replaced, cut short nor stripped of its right to execute.
    EXPECT_EQ(read(program_), program_text("1.0.5")) << c.what;
    EXPECT_EQ(run_program(), "quvo 1.0.5") << c.what;
    expect_only_the_program();
  }
}

// A large update on a slow line: bounded by stalled progress, not by its total time.
TEST_F(SelfUpdateNet, ASlowButMovingDownloadInstallsAndAStalledOneFails) {
  // Builds the offer by hand instead of publishing it, so that its address can point at the peer
  // that sends slowly or stalls. The file passed in must equal what that peer sends for the
  // signature to match.
  const auto offer = [&](const std::string& query, const std::string& file) {
    UpdateOffer o;
    o.version = "1.0.6";
    o.current_version = "1.0.5";
    o.url = k_tls + "/quvo-1.0.6?" + query;
    o.signature = keys_.sign("release", file, "timestamp:1765843200\tfile:quvo-1.0.6");
    return o;
  };
  // 42 pieces, one each half second: longer than the 20 seconds a send may take in all.
  const std::string slow(42 * 1000, 'z');
  const auto start = std::chrono::steady_clock::now();
  const auto installed = install(offer("trickle=42&every=500", slow), 2s);
  ASSERT_TRUE(installed.status.ok()) << installed.status.error();
  EXPECT_GT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_EQ(installed.received, slow.size());
  // The bytes are compared here instead of running the program, since 42000 letters are not a
  // script.
  EXPECT_EQ(read(program_), slow);

  // The install above replaced the program, so the old one is put back before the failing case.
  // Writing over an existing file keeps its mode, so it can still be run.
  std::ofstream(program_) << program_text("1.0.5");
  const auto stalled_at = std::chrono::steady_clock::now();
  // The signature plays no part in this case: the transfer breaks off before there is a whole file
  // to check, which is why a network error is expected below.
  const auto stalled = install(offer("stall=5000", std::string(6000, 'z')), 2s);
  ASSERT_FALSE(stalled.status.ok());
  EXPECT_TRUE(stalled.status.error().starts_with("Download failed: network error"))
      << stalled.status.error();
  // The bound is loose, 15 seconds against a stall limit of 2, so that a busy machine does not
  // fail the test while a wait without a limit still does.
  EXPECT_LT(std::chrono::steady_clock::now() - stalled_at, 15s);
  EXPECT_EQ(run_program(), "quvo 1.0.5");
  expect_only_the_program();
}

TEST_F(SelfUpdateNet, AManifestOfAnOlderOrEqualVersionOffersNothing) {
  for (const char* version : {"1.0.5", "1.0.4"}) {
    const std::string file = program_text(version);
    // The file and its signature are good, so only the version can be the reason that nothing is
    // offered: 1.0.5 equals the installed version and 1.0.4 is older.
    publish(version, file, keys_.sign("release", file, "t"));
    const auto found = check();
    ASSERT_TRUE(found.ok()) << found.error();
    // No newer version is a success with an empty value, not an error, so a caller has to look at
    // both.
    EXPECT_FALSE(found.value().has_value()) << version;
  }
}

TEST_F(SelfUpdateNet, ACheckFailureNamesWhatTheInterfaceLooksFor) {
  // SetUp creates the folder without a manifest, and removing a file that is not there does no
  // harm, so the test holds either way.
  fs::remove(releases_ / "latest.json");
  const auto missing = check();
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("404 Not Found"), std::string::npos) << missing.error();
  std::promise<core::Result<std::optional<UpdateOffer>>> p;
  // Calls the function directly because the helper is tied to the running service. Port 1 of the
  // own machine is expected to have no listener, so the connection itself fails, unlike the 404
  // above, where a server answered.
  check_for_update("https://localhost:1/releases/latest/download/latest.json", "1.0.5",
                   [&p](auto found) { p.set_value(std::move(found)); });
  const auto unreachable = p.get_future().get();
  ASSERT_FALSE(unreachable.ok());
  EXPECT_NE(unreachable.error().find("network error"), std::string::npos) << unreachable.error();
}

}  // namespace
}  // namespace quvo::updates
