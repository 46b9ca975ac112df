/*
 * Tests the request log, a file with one JSON entry per line, from building an entry to reading it
 * back newest first. Entries take the current user from a slot shared with the log when they are
 * built; appending then stores them unchanged. The fixture gives each test its own log and
 * directory, and a log accepts a path only once, so a restart is imitated with a new log on the
 * same slot. Several tests write the file directly to create states the log would not write
 * itself: damaged lines, an oversized file, loose modes.
 */
#include "request_log/request_log.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "broken_lock.h"
#include "core/private_files.h"

namespace quvo::request_log {
namespace {
namespace fs = std::filesystem;

// A missing file gives a text that no expected content equals, so a comparison fails with a
// readable message.
std::string slurp(const fs::path& p) { return core::read_whole_file(p).value_or("<missing>"); }

// Replaces the whole content. The stream is a temporary, so the bytes are in the file when this
// returns.
void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// dddd-dd-ddTdd:dd:dd, then nothing or a point and 3, 6 or 9 digits, then "+00:00".
bool rfc3339_utc_shape(const std::string& t) {
  const std::string_view base = "dddd-dd-ddTdd:dd:dd";
  const auto digits = [](std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // The length comes first: 19 characters of date and time plus 6 of offset. From 25 on the two
  // parts cannot overlap, and the index and substr calls below stay in range.
  if (t.size() < base.size() + 6 || !t.ends_with("+00:00")) return false;
  for (std::size_t i = 0; i < base.size(); ++i) {
    // A d in the pattern stands for any digit; every other character has to match itself.
    if (base[i] == 'd' ? !digits(t.substr(i, 1)) : t[i] != base[i]) return false;
  }
  // What lies between the seconds and the offset. For "2026-01-02T03:04:05.123+00:00" that is 29 -
  // 19 - 6 = 4 characters, ".123".
  const std::string_view frac = std::string_view(t).substr(base.size(), t.size() - base.size() - 6);
  if (frac.empty()) return true;
  // The digits without the point. The empty case has already returned, so this cannot wrap below
  // zero.
  const std::size_t n = frac.size() - 1;
  return frac[0] == '.' && (n == 3 || n == 6 || n == 9) && digits(frac.substr(1));
}

// Fixed values make the written line predictable byte for byte. User, client address and error are
// left unset and so are written as null.
RequestLogEntry sample(std::string url) {
  RequestLogEntry e;
  e.timestamp_utc = "2026-01-02T03:04:05.123+00:00";
  e.method = "GET";
  e.url = std::move(url);
  e.status = 200;
  e.status_text = "OK";
  e.time_ms = 12.5;
  e.size_bytes = 42;
  return e;
}

// A log of its own for each test, at a file in a fresh directory; the commands are called by
// their names.
class RequestLog : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quvo-log-test-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    // Two levels below the fresh directory, neither of which exists yet, so the tests also cover
    // the log creating its own directory.
    file_ = root_ / "data" / "com.quvo.desktop" / "request_logs.jsonl";
    ASSERT_TRUE(set_log_path(file_));
  }
  void TearDown() override { fs::remove_all(root_); }

  // A new log without a path, as in a new process; the log user stays.
  void forget_path() { log_ = std::make_unique<quvo::request_log::RequestLog>(user_); }
  bool set_log_path(fs::path path) { return log_->set_path(std::move(path)); }
  std::optional<fs::path> log_path() const { return log_->path(); }
  RequestLogEntry build_log_entry(std::string_view method, std::string_view url,
                                  std::uint16_t status, double time_ms,
                                  std::string_view status_text, std::uint64_t size_bytes,
                                  bool use_proxy, std::optional<std::string> client_ip,
                                  std::optional<std::string> error) const {
    return log_->build_entry(method, url, status, time_ms, status_text, size_bytes, use_proxy,
                             std::move(client_ip), std::move(error));
  }
  void append_request_log(const RequestLogEntry& entry) const { log_->append(entry); }
  std::vector<RequestLogEntry> get_request_logs(
      std::optional<std::uint64_t> limit,
      const std::optional<std::string>& user_id = std::nullopt) const {
    return log_->get_request_logs(limit, user_id);
  }
  core::Status clear_request_logs_cmd() const { return log_->clear(); }
  void set_request_log_user_cmd(std::optional<std::string> id, std::optional<std::string> label) {
    log_->set_user(std::move(id), std::move(label));
  }

  // Declared above log_, whose initialiser takes it. The fixture keeps its own hold on the slot,
  // so the user outlives a replaced log and a test can break its lock.
  std::shared_ptr<quvo::request_log::RequestLog::UserSlot> user_ =
      std::make_shared<quvo::request_log::RequestLog::UserSlot>();
  std::unique_ptr<quvo::request_log::RequestLog> log_ =
      std::make_unique<quvo::request_log::RequestLog>(user_);
  // Writes the lines past the log, without its size check, its user or its file modes. That makes
  // thousands of entries cheap and leaves a file as some other program would.
  void append_urls(int first, int count) {
    std::string bytes;
    for (int i = first; i < first + count; ++i) {
      bytes += entry_to_json_line(sample("http://x/" + std::to_string(i)));
    }
    fs::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary | std::ios::app) << bytes;
  }
  static std::vector<std::string> urls(const std::vector<RequestLogEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.url);
    return out;
  }

  fs::path root_;
  fs::path file_;
};

TEST_F(RequestLog, WithoutAPathOrAFileNothingHappens) {
  // First a path with no file behind it: reading finds nothing, and clearing has nothing to do and
  // still succeeds.
  EXPECT_TRUE(get_request_logs(std::nullopt).empty());
  EXPECT_TRUE(clear_request_logs_cmd().ok());

  forget_path();
  append_request_log(sample("http://x/"));
  // Neither setting the path in SetUp nor appending to a log without one may create the directory.
  EXPECT_FALSE(fs::exists(file_.parent_path()));
  EXPECT_TRUE(get_request_logs(std::nullopt).empty());
  EXPECT_TRUE(clear_request_logs_cmd().ok());
}

TEST_F(RequestLog, TheFirstPathStays) {
  EXPECT_FALSE(set_log_path(root_ / "other.jsonl"));
  EXPECT_EQ(log_path(), file_);
}

TEST_F(RequestLog, WrittenFormIsCompactOrderedAndComplete) {
  // Unset values are written as null and not left out, and ä stays as UTF-8 and is not escaped.
  // The line feed belongs to the line.
  EXPECT_EQ(entry_to_json_line(sample("http://x/ä")),
            R"({"timestampUtc":"2026-01-02T03:04:05.123+00:00","method":"GET","url":"http://x/ä",)"
            R"("status":200,"statusText":"OK","timeMs":12.5,"sizeBytes":42,"clientIp":null,)"
            R"("userId":null,"userLabel":null,"useProxy":false,"error":null})"
            "\n");
}

TEST_F(RequestLog, AppendsPrivateLinesThatReadBack) {
  const auto a = build_log_entry("patch", "http://x/a", 201, 3.25, "Created", 7, true,
                                 "203.0.113.9", std::nullopt);
  // Status 0 with an error text is the form of a send that got no answer.
  const auto b = build_log_entry("get", "http://x/b", 0, 20001.5, "", 0, false, std::nullopt,
                                 "RequestCancelled");
  append_request_log(a);
  append_request_log(b);

  EXPECT_EQ(a.method, "PATCH");
  EXPECT_TRUE(rfc3339_utc_shape(a.timestamp_utc)) << a.timestamp_utc;
  // Reading gives the newest first, the reverse of the file order checked in the next line.
  EXPECT_EQ(get_request_logs(std::nullopt), (std::vector{b, a}));
  EXPECT_EQ(slurp(file_), entry_to_json_line(a) + entry_to_json_line(b));

  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  // Only the owner may read the log or enter its directory, whatever the umask of the process.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file_.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RequestLog, AMemberReadsOnlyTheirOwnEntriesAndTheLimitCountsThem) {
  // Two members on one machine, and entries written while no member was known.
  const std::optional<std::string> users[] = {"0912", "0935", std::nullopt, "0912", "0935"};
  // The user is set before each entry is built, as that is when it is taken over. Entries 0 and 3
  // belong to 0912, 1 and 4 to 0935, and 2 to nobody.
  for (int i = 0; i < 5; ++i) {
    set_request_log_user_cmd(users[i], users[i]);
    append_request_log(build_log_entry("GET", "http://x/" + std::to_string(i), 200, 1, "OK", 0,
                                       false, std::nullopt, std::nullopt));
  }
  append_urls(5, 3);  // no user
  // The filter comes before the limit: 0912 with a limit of 1 gets entry 3, although 4 to 7 are
  // newer. An id has to match in full, so "09" finds nothing, and an empty id does not stand for
  // entries without a user. Only a missing id reads them all.
  struct Case {
    std::optional<std::string> user;
    std::optional<std::uint64_t> limit;
    std::vector<std::string> urls;
  } cases[] = {
      {"0912", std::nullopt, {"http://x/3", "http://x/0"}},
      {"0935", 1, {"http://x/4"}},
      {"0912", 1, {"http://x/3"}},
      {"", std::nullopt, {}},
      {"09", std::nullopt, {}},
      {std::nullopt, 2, {"http://x/7", "http://x/6"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(urls(get_request_logs(c.limit, c.user)), c.urls) << c.user.value_or("(all)");
  }
}

TEST_F(RequestLog, MethodsAreUpperCasedInFull) {
  // The last case shows that letters outside ASCII are raised too.
  const std::pair<const char*, const char*> cases[] = {
      {"patch", "PATCH"}, {"Get", "GET"}, {"OPTIONS", "OPTIONS"}, {"délete", "DÉLETE"}};
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(build_log_entry(in, "u", 0, 0, "", 0, false, std::nullopt, std::nullopt).method, out);
  }
}

TEST_F(RequestLog, LimitsPickTheNewestInFileOrder) {
  append_urls(0, 2500);
  // Without a limit 100 entries come back, and no limit gives more than 2000, not even the largest
  // 64-bit number.
  struct Case {
    std::optional<std::uint64_t> limit;
    std::size_t count;
    int newest;
  } cases[] = {
      {std::nullopt, 100, 2499}, {0, 0, -1},         {1, 1, 2499},
      {2000, 2000, 2499},        {5000, 2000, 2499}, {UINT64_MAX, 2000, 2499},
  };
  for (const auto& c : cases) {
    const auto got = get_request_logs(c.limit);
    // In the failure message 999 marks the case without a limit.
    ASSERT_EQ(got.size(), c.count) << (c.limit ? *c.limit : 999);
    // front and back must not be called on an empty result.
    if (c.count == 0) continue;
    EXPECT_EQ(got.front().url, "http://x/" + std::to_string(c.newest));
    // The oldest entry returned: with 100 of 2500 entries, 2499 + 1 - 100 = 2400.
    EXPECT_EQ(got.back().url, "http://x/" + std::to_string(c.newest + 1 - int(c.count)));
  }
  // File order wins over timestamps.
  auto older = sample("http://x/late-but-old");
  older.timestamp_utc = "1999-01-01T00:00:00+00:00";
  append_request_log(older);
  EXPECT_EQ(get_request_logs(1).front().url, "http://x/late-but-old");
}

TEST_F(RequestLog, UnreadableLinesAreSkippedAndKept) {
  const auto good = [](const char* u) { return entry_to_json_line(sample(u)); };
  auto array_line = sample("http://x/array");
  array_line.error = "NetworkError: refused";
  // Broken and empty lines stand between good ones. An entry may also be an array in the order of
  // the written keys, may lack the nullable keys or carry unknown ones, may end in a carriage
  // return and line feed, and may have blanks around it. For those trailing blanks the fourth
  // entry is added without its own line feed.
  const std::string text =
      good("http://x/1") + "{broken\n" + "\n" + good("http://x/2") +
      R"(["t","GET","http://x/array",0,"",1,0,null,null,null,false,"NetworkError: refused"])"
      "\r\n" +
      R"({"timestampUtc":"t","method":"GET","url":"http://x/3","status":1,"statusText":"",)"
      R"("timeMs":1,"sizeBytes":0,"useProxy":false,"extra":{"k":[1]}})"
      "\r\n" +
      "  " + good("http://x/4").substr(0, good("http://x/4").size() - 1) + "  \n" +
      good("http://x/5").substr(0, 60);  // a cut last line without a line feed
  fs::create_directories(file_.parent_path());
  put(file_, text);
  EXPECT_EQ(urls(get_request_logs(std::nullopt)),
            (std::vector<std::string>{"http://x/4", "http://x/3", "http://x/array", "http://x/2",
                                      "http://x/1"}));
  // Reading must not tidy up the file: the lines it skipped are still there, byte for byte.
  EXPECT_EQ(slurp(file_), text);
}

TEST_F(RequestLog, BytesThatAreNotUtf8CostOnlyTheirOwnLine) {
  // A line cut inside a character (the first two bytes of "€"), a stray byte, an overlong
  // slash, a lone surrogate: each is skipped, the good lines around it stay readable.
  // The writer would mend bad bytes, so they are put into a written line by hand.
  const auto line_with = [](const std::string& bytes) {
    // The @ marks the place in a finished line where the raw bytes go, so the rest of the line
    // stays valid JSON and only those bytes can be the reason for skipping it.
    std::string line = entry_to_json_line(sample("http://x/@"));
    return line.replace(line.find('@'), 1, bytes);
  };
  const std::string cut_in_character = line_with("\xe2\x82\xac");
  // The first case keeps two of the three bytes of "€" and ends there, so its JSON is left open as
  // well.
  const std::vector<std::string> bad = {
      cut_in_character.substr(0, cut_in_character.find('\xe2') + 2) + "\n",
      "\xff\n",
      line_with("\xc0\xaf"),
      line_with("\xed\xa0\x80"),
  };
  for (const auto& line : bad) {
    SCOPED_TRACE(testing::PrintToString(line));
    // Each case starts from an empty place: one good line, the bad one, then another good one, so
    // damage in either direction would show.
    fs::remove(file_);
    append_urls(0, 1);
    std::ofstream(file_, std::ios::binary | std::ios::app) << line;
    append_urls(1, 1);
    EXPECT_EQ(urls(get_request_logs(std::nullopt)),
              (std::vector<std::string>{"http://x/1", "http://x/0"}));
  }
}

// Writes past the given size fail as on a full disk: the write that crosses it is short, the
// next one fails. SIGXFSZ is ignored meanwhile, so the failure is a value.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default the signal would end the whole test process; once ignored, the write returns
    // EFBIG.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft
    // limit again without privileges.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }
  // A copy would restore the limit and the handler a second time, at the wrong moment.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

TEST_F(RequestLog, AFailedAppendLeavesTheFileAsItWas) {
  std::vector<std::string> heard;  // what the append listener was told, in order
  ASSERT_TRUE(log_->set_append_listener(
      [&heard](const core::Status& s) { heard.push_back(s.ok() ? "stored" : s.error()); }));
  append_request_log(sample("http://x/before"));
  const std::string before = slurp(file_);
  // Room for part of the next line only, the cut falling inside a two-byte character.
  const std::string lost = entry_to_json_line(sample("http://x/\xc3\xa9\xc3\xa9"));
  {
    // The limit is the old content plus the new line up to and including the first byte of é. The
    // write thus stops between that character's two bytes.
    FileSizeLimit full(before.size() + lost.find('\xc3') + 1);
    const auto appended = append_request_log_line(file_, lost);
    ASSERT_FALSE(appended.ok());
    EXPECT_EQ(appended.error_code(), EFBIG);
    // The same failure through the log itself, which returns nothing and tells only its listener.
    append_request_log(sample("http://x/also-lost"));
  }
  // The part that did get written has been taken off again; left there, it would have run into the
  // next entry.
  EXPECT_EQ(slurp(file_), before);
  // Once there is room again, the next entry is a line of its own.
  append_request_log(sample("http://x/after"));
  EXPECT_EQ(urls(get_request_logs(std::nullopt)),
            (std::vector<std::string>{"http://x/after", "http://x/before"}));
  // Three reports for four attempts: the direct call of append_request_log_line does not go
  // through the log and so is not heard. 27 is EFBIG on Linux.
  EXPECT_EQ(heard, (std::vector<std::string>{"stored", "File too large (os error 27)", "stored"}));
}

TEST(RequestLogEntryReadForm, RejectsTheWholeLine) {
  // Leaves out status and sizeBytes, so each case can add its own without repeating a key by
  // accident.
  const std::string full =
      R"("timestampUtc":"t","method":"GET","url":"u","statusText":"","timeMs":1.5,)"
      R"("useProxy":true)";
  // Keys may not repeat, numbers must fit their types, and nothing may follow the object. 65535
  // and 18446744073709551615 are the largest values of 16 and 64 bits and still readable; 65536 is
  // not. The array form needs exactly twelve elements of the right types, so the one with eleven
  // is refused.
  struct Case {
    std::string json;
    bool readable;
  } cases[] = {
      {"{" + full + R"(,"status":0,"sizeBytes":0})", true},
      {"{" + full +
           R"(,"status":65535,"sizeBytes":18446744073709551615,"clientIp":"1.2.3.4",)"
           R"("userId":null,"userLabel":"","error":"x"})",
       true},
      {"{" + full + R"(,"status":0,"sizeBytes":0,"timeMs":2})", false},  // repeated key
      {"{" + full + R"(,"status":65536,"sizeBytes":0})", false},
      {"{" + full + R"(,"status":-1,"sizeBytes":0})", false},
      {"{" + full + R"(,"status":0,"sizeBytes":-1})", false},
      {"{" + full + R"(,"status":0,"sizeBytes":1.5})", false},
      {"{" + full + R"(,"status":"200","sizeBytes":0})", false},
      {"{" + full + R"(,"status":0})", false},  // sizeBytes missing
      {"{" + full + R"(,"status":0,"sizeBytes":0,"clientIp":7})", false},
      {"{" + full + R"(,"status":0,"sizeBytes":0} x)", false},
      {R"(["t","GET","u",0,"",1,0,null,null,null,false,null])", true},
      {R"(["t","GET","u",0,"",1,0,null,null,false,null])", false},
      {R"(["t","GET","u",0,"",1,0,null,null,null,"no",null])", false},
      {"[]", false},
      {"null", false},
  };
  for (const auto& c : cases) {
    const auto json = core::parse_json_strict(c.json);
    // Either step may refuse a line, the strict parse or the conversion. The conversion runs only
    // on a successful parse, since otherwise there is no value to read.
    EXPECT_EQ(json.ok() && entry_from_json(json.value()).has_value(), c.readable) << c.json;
  }
}

TEST_F(RequestLog, FiveMebibyteRuleIsExact) {
  const auto fill = [&](std::uintmax_t size) {
    fs::create_directories(file_.parent_path());
    // One line of the exact size: size - 1 letters and the line feed. It is not JSON, so reading
    // skips it.
    put(file_, std::string(size - 1, 'x') + "\n");
    ASSERT_EQ(fs::file_size(file_), size);
  };
  const auto entry = sample("http://x/new");
  const std::string line = entry_to_json_line(entry);

  // 5 × 1024 × 1024 = 5242880. A file of exactly that size is still appended to, even though the
  // new line takes it over the limit.
  fill(5'242'880);
  append_request_log(entry);
  EXPECT_EQ(fs::file_size(file_), 5'242'880 + line.size());
  EXPECT_EQ(urls(get_request_logs(std::nullopt)), (std::vector<std::string>{"http://x/new"}));

  // One byte more and the old content is dropped, so the file holds the new line alone.
  fill(5'242'881);
  append_request_log(entry);
  EXPECT_EQ(slurp(file_), line);
}

TEST_F(RequestLog, EntriesCarryTheUserOfTheirMoment) {
  // Builds and appends in one go, so each entry gets the user set just before it.
  const auto log = [this](const char* url) {
    append_request_log(
        build_log_entry("GET", url, 200, 1, "OK", 1, false, std::nullopt, std::nullopt));
  };
  log("http://x/none");
  set_request_log_user_cmd("42", "Ada");
  log("http://x/ada");
  set_request_log_user_cmd("", std::nullopt);  // kept as given, no trimming
  log("http://x/empty");
  set_request_log_user_cmd(std::nullopt, std::nullopt);
  log("http://x/cleared");

  // Newest first, so index 0 is the entry after the user was cleared and index 3 the one before
  // any was set. The empty id in between stays an empty text and does not turn into no user.
  const auto got = get_request_logs(std::nullopt);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].user_id, std::nullopt);
  EXPECT_EQ(got[0].user_label, std::nullopt);
  EXPECT_EQ(got[1].user_id, "");
  EXPECT_EQ(got[1].user_label, std::nullopt);
  EXPECT_EQ(got[2].user_id, "42");
  EXPECT_EQ(got[2].user_label, "Ada");
  EXPECT_EQ(got[3].user_id, std::nullopt);
}

TEST_F(RequestLog, ABrokenUserLockMeansNoUser) {
  set_request_log_user_cmd("42", "Ada");
  // From here on the slot can be neither changed nor read. Losing the user must not lose the
  // entry, which is why it is still appended and read back below.
  break_lock(*user_);
  set_request_log_user_cmd("7", "Bob");  // dropped without a word
  const auto e = build_log_entry("GET", "u", 200, 1, "OK", 1, false, std::nullopt, std::nullopt);
  EXPECT_EQ(e.user_id, std::nullopt);
  EXPECT_EQ(e.user_label, std::nullopt);
  append_request_log(e);
  EXPECT_EQ(get_request_logs(std::nullopt).size(), 1u);
}

TEST_F(RequestLog, ClearDeletesAndReportsTheSystemError) {
  append_urls(0, 3);
  EXPECT_TRUE(clear_request_logs_cmd().ok());
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_TRUE(clear_request_logs_cmd().ok());  // missing file: success
  // Clearing removes the file but not the path, so the next entry creates the file anew.
  append_request_log(sample("http://x/again"));
  EXPECT_EQ(get_request_logs(std::nullopt).size(), 1u);

  // A path that cannot be deleted as a file (works for root too).
  fs::remove(file_);
  // A directory with something in it now stands where the log should be. Deleting it as a file
  // fails for every user, so the test gives the same result whatever rights it runs with.
  fs::create_directories(file_ / "inside");
  const auto status = clear_request_logs_cmd();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "Is a directory (os error 21)");
}

TEST_F(RequestLog, TheSizeCheckAndTheAppendAreOneStep) {
  // Writers that all find the log oversized: only the first deletes it, and no line written
  // after that deletion is lost to another writer's.
  const std::string line = entry_to_json_line(sample("http://x/after"));
  // Repeated, because threads do not meet at the critical moment in every round.
  for (int round = 0; round < 5; ++round) {
    fs::create_directories(file_.parent_path());
    // The line feed takes the file one byte over the limit, so the first writer to look has to
    // delete it. If checking and appending were separate steps, a second writer could act on the
    // old size and delete the first one's new line.
    put(file_, std::string(k_max_log_bytes, 'x') + "\n");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([this] { append_request_log(sample("http://x/after")); });
    for (auto& th : threads) th.join();
    // All eight lines are identical, so the order in which the threads got their turn does not
    // matter.
    std::string expected;
    for (int t = 0; t < 8; ++t) expected += line;
    ASSERT_EQ(slurp(file_), expected) << "round " << round;
  }
}

TEST_F(RequestLog, SomethingOtherThanAFileInItsPlaceIsNeitherReadNorWritten) {
  fs::create_directories(file_.parent_path());
  // Opening a FIFO normally waits for the other end, and there is none here. A log that opened it
  // that way would hang the test.
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  EXPECT_TRUE(get_request_logs(std::nullopt).empty());
  // The direct call shows the reason for the refusal, which the log's own append below does not
  // return.
  const auto appended = append_request_log_line(file_, entry_to_json_line(sample("http://x/")));
  ASSERT_FALSE(appended.ok());
  EXPECT_EQ(appended.error(), "not a regular file");
  append_request_log(sample("http://x/"));  // ignored, and never waits
  EXPECT_TRUE(fs::is_fifo(file_));
  EXPECT_TRUE(clear_request_logs_cmd().ok());  // clearing removes whatever is in its place
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(RequestLog, ModesOfAnExistingLogAndDirectoryAreTightened) {
  append_urls(0, 2);
  ::chmod(file_.parent_path().c_str(), 0755);
  ::chmod(file_.c_str(), 0644);
  // As after a restart.
  forget_path();
  // The new log finds the file already there with open modes. Once the path is set and the entries
  // are read, both the directory and the file have to be private again, with no entry lost.
  ASSERT_TRUE(set_log_path(file_));
  EXPECT_EQ(get_request_logs(std::nullopt).size(), 2u);
  struct stat st {};
  ASSERT_EQ(::stat(file_.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RequestLog, ConcurrentAppendsNeverInterleave) {
  constexpr int kThreads = 8;
  constexpr int kEach = 150;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) {
        // The padding makes each line long, so a write in pieces would have more chance to mix
        // with another thread's.
        auto e = sample("http://x/" + std::to_string(t) + "/" + std::string(500, 'p'));
        append_request_log(e);
      }
    });
  }
  for (auto& th : threads) th.join();
  // A mixed line would be unreadable and missing from the count. 8 × 150 = 1200 entries stay below
  // the 2000 that one read returns, and at under a kilobyte each they stay far from the size at
  // which the log starts over.
  EXPECT_EQ(get_request_logs(2000).size(), std::size_t{kThreads * kEach});
}

}  // namespace
}  // namespace quvo::request_log
