/*
 * Exercises the response display store from its commands down to the bytes on disk. Most tests
 * call the free functions that set, get, touch, clear and load entries, then check the outcome
 * through a loaded snapshot, the raw file text or a direct read of the file. Those functions share
 * one store whose path can be given only once, so a test that needs another path, or wants to act
 * like a fresh process, calls reset_store first. The clock is shared too: g_now decides which day
 * the store belongs to. Two tests stay outside the fixture, one using a local store without a path
 * and one parsing single entries.
 */
#include "response_display/response_display.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "broken_lock.h"
#include "core/private_files.h"
#include "core/time_format.h"
#include "store_fixture.h"

namespace quvo::response_display {
namespace {
namespace fs = std::filesystem;
using test_support::g_now;
using test_support::response_entry;
using test_support::StoreTest;

// A file that can't be read becomes a fixed text, so before-and-after comparisons still give a
// readable failure instead of throwing on an empty optional.
std::string slurp(const fs::path& p) { return core::read_whole_file(p).value_or("<missing>"); }

// The smallest entry that is still kept: the cancelled flag alone stops it counting as empty.
// Tests that care only about keys and their order use it.
ResponseDisplayEntry cancelled_entry() {
  ResponseDisplayEntry e;
  e.cancelled = true;
  return e;
}

// The reading commands answer nothing and the three writing ones fail with message.
void expect_unusable(ResponseDisplayStore& store, const std::string& message) {
  EXPECT_EQ(store.get("tab:1"), std::nullopt);
  EXPECT_EQ(store.load(), ResponseDisplaySnapshot{});
  // The braced list runs all three commands, in this order, before the first status is checked.
  for (const auto& status :
       {store.set("tab:2", cancelled_entry()), store.touch("tab:1"), store.clear("tab:1")}) {
    // A failed ASSERT leaves only this helper, so the calling test carries on with its next line.
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), message);
  }
}

// Uses a plain TEST and its own default-constructed store, so no fixture path can reach it and the
// missing path is what the commands report.
TEST(ResponseDisplayNoPath, ReadsNothingAndRefusesChanges) {
  ResponseDisplayStore store;
  expect_unusable(store, "Response display store path not initialized");
}

TEST_F(StoreTest, ABrokenLockReadsNothingAndRefusesChanges) {
  // With tab:1 really stored, the empty answers expected below come from the broken lock and not
  // from an empty store.
  ASSERT_TRUE(set_response_display("tab:1", cancelled_entry()).ok());
  const std::string before = slurp(file_);
  break_lock(*lock_);
  expect_unusable(store(), "Response display store lock poisoned");
  // The refused set, touch and clear must leave the file byte for byte as it was.
  EXPECT_EQ(slurp(file_), before);
}

TEST_F(StoreTest, WrittenFormIsCompactOrderedAndPrivate) {
  auto entry = response_entry("hi");
  entry.failed_request = StoredFailedRequest{"GET", "http://x/"};
  ASSERT_TRUE(set_response_display("tab:1", entry).ok());
  // The comparison is exact, so it fixes the order of the fields, the absence of spaces and the
  // writing of an absent error message as null rather than leaving it out.
  EXPECT_EQ(slurp(file_),
            R"({"day":")" + core::local_date_key(g_now) +
                R"(","order":["tab:1"],"entries":{"tab:1":{"response":{"status":200,)"
                R"("statusText":"OK","ok":true,"timeMs":12.5,"sizeBytes":2,"headers":)"
                R"({"content-type":"text/plain","x-id":"1"},"body":"hi","contentType":)"
                R"("text/plain"},"errorMessage":null,"failedRequest":{"method":"GET",)"
                R"("url":"http://x/"},"cancelled":false}}})");
  // The snapshot handed to callers has the same order and entries as the file but carries no day.
  EXPECT_EQ(
      core::dump_compact(to_json(load_response_display_store())),
      R"({"order":["tab:1"],"entries":{"tab:1":)" + core::dump_compact(to_json(entry)) + "}}");
  EXPECT_EQ(get_response_display("tab:1"), entry);

  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds, leaving the permissions alone to
  // compare.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file_.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// An entry counts as empty unless it has a response, an error message or the cancelled flag. A
// failed request by itself doesn't keep it.
TEST_F(StoreTest, AnEmptyEntryRemovesItsKey) {
  ResponseDisplayEntry failed_only;
  failed_only.failed_request = StoredFailedRequest{"POST", "http://x/"};
  ResponseDisplayEntry error_only;
  error_only.error_message = "NetworkError: refused";
  struct Case {
    const char* name;
    ResponseDisplayEntry entry;
    bool stored;
  } cases[] = {
      {"failed request only", failed_only, false},
      {"nothing at all", ResponseDisplayEntry{}, false},
      {"cancelled only", cancelled_entry(), true},
      {"error only", error_only, true},
      {"response only", response_entry("b"), true},
  };
  for (const auto& c : cases) {
    // Each case begins with a stored response under the same key, so the empty ones show that the
    // old entry is removed, not merely that nothing new is added.
    ASSERT_TRUE(set_response_display("tab:k", response_entry("old")).ok());
    ASSERT_TRUE(set_response_display("tab:k", c.entry).ok());
    const auto snapshot = load_response_display_store();
    EXPECT_EQ(get_response_display("tab:k"),
              c.stored ? std::optional(c.entry) : std::optional<ResponseDisplayEntry>())
        << c.name;
    // The key must leave the order as well as the entries, otherwise the two would disagree.
    EXPECT_EQ(snapshot.order.size(), c.stored ? 1u : 0u) << c.name;
  }
}

// The limit is 48,000 bytes, not characters, and the marker is added on top of it. A cut that
// would split a UTF-8 character moves back to the start of that character.
TEST_F(StoreTest, LongBodiesAreCutAtACharacterBoundary) {
  const std::string marker = "\n\u2026 [truncated for storage]";
  // Counted in bytes: 1 for the newline, 3 for the ellipsis in UTF-8 and 24 for the rest.
  ASSERT_EQ(marker.size(), 28u);
  const std::string two = "\u00E9";       // 2 bytes
  const std::string three = "\u20AC";     // 3 bytes
  const std::string four = "\U0001F600";  // 4 bytes
  // For the two-byte straddling case, 47,999 letters put the character on bytes 48,000 and 48,001,
  // so the cut falls back to 47,999. With 47,998 letters the same character ends exactly on the
  // limit and the body stays whole.
  struct Case {
    const char* name;
    std::string body;
    std::string stored;
  } cases[] = {
      {"exactly the limit", std::string(48'000, 'a'), std::string(48'000, 'a')},
      {"limit with a last multi-byte character", std::string(47'998, 'a') + two,
       std::string(47'998, 'a') + two},
      {"one byte over", std::string(48'001, 'a'), std::string(48'000, 'a') + marker},
      {"two-byte character at bytes 48,000 and 48,001", std::string(47'999, 'a') + two + "zz",
       std::string(47'999, 'a') + marker},
      {"three-byte character straddling", std::string(47'998, 'a') + three + "z",
       std::string(47'998, 'a') + marker},
      {"four-byte character straddling", std::string(47'997, 'a') + four,
       std::string(47'997, 'a') + marker},
      {"short", "tiny", "tiny"},
  };
  for (const auto& c : cases) {
    auto entry = response_entry(c.body);
    entry.error_message = "kept";
    ASSERT_TRUE(set_response_display("tab:1", entry).ok());
    const auto got = get_response_display("tab:1");
    ASSERT_TRUE(got && got->response) << c.name;
    // Reading cuts long bodies as well, so this also requires that a body already cut isn't cut
    // twice: 47,999 letters plus the marker make 48,027 bytes, still over the limit, yet must come
    // back unchanged.
    EXPECT_EQ(got->response->body, c.stored) << c.name;
    // Nothing else is touched, not even the size.
    entry.response->body = c.stored;
    EXPECT_EQ(*got, entry) << c.name;
  }
  // A cut body may be longer than the limit itself: 48,000 kept bytes plus the 28 of the marker.
  EXPECT_EQ(cut_body(std::string(48'001, 'a')).size(), 48'028u);
}

// The order runs from least to most recently used, and keys are dropped from its front.
TEST_F(StoreTest, KeepsTheFiftyMostRecentlyUsedKeys) {
  const auto key = [](int i) { return "tab:" + std::to_string(i); };
  for (int i = 1; i <= 50; ++i) ASSERT_TRUE(set_response_display(key(i), cancelled_entry()).ok());
  // Moves key 1 from the front to the end, giving 2 to 50 and then 1. Adding 51 makes one key too
  // many, so 2 is dropped and the order becomes 3 to 50, 1, 51.
  ASSERT_TRUE(touch_response_display(key(1)).ok());
  ASSERT_TRUE(set_response_display(key(51), cancelled_entry()).ok());

  auto snapshot = load_response_display_store();
  ASSERT_EQ(snapshot.order.size(), 50u);
  EXPECT_EQ(snapshot.entries.size(), 50u);
  EXPECT_FALSE(snapshot.entries.contains(key(2)));  // the second went, the touched first stayed
  EXPECT_EQ(snapshot.order[0], key(3));
  // Keys 3 to 50 fill places 0 to 47, which puts the touched key at 48 and the new one at 49.
  EXPECT_EQ(snapshot.order[48], key(1));
  EXPECT_EQ(snapshot.order[49], key(51));

  ASSERT_TRUE(set_response_display(key(52), cancelled_entry()).ok());
  snapshot = load_response_display_store();
  EXPECT_FALSE(snapshot.entries.contains(key(3)));
  EXPECT_TRUE(snapshot.entries.contains(key(1)));
}

// Setting a stored key replaces its entry and moves the key to the end, without a second place in
// the order.
TEST_F(StoreTest, StoringAKeyAgainKeepsOnePlaceAtTheEnd) {
  ASSERT_TRUE(set_response_display("a", response_entry("first")).ok());
  ASSERT_TRUE(set_response_display("b", cancelled_entry()).ok());
  ASSERT_TRUE(set_response_display("a", response_entry("second")).ok());
  const auto snapshot = load_response_display_store();
  EXPECT_EQ(snapshot.order, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(snapshot.entries.at("a").response->body, "second");

  // Repeats are planted by hand here: promote_key must take out every occurrence before adding one
  // at the end, not just the first it meets.
  std::vector<std::string> order{"a", "b", "a", "c", "a"};
  promote_key(order, "a");
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(StoreTest, ConcurrentCommandsLoseNoUpdate) {
  EXPECT_FALSE(set_store_path(root_ / "other.json"));  // the first path stays
  EXPECT_EQ(store_path(), file_);
  std::vector<std::thread> threads;
  // Four threads with ten different keys each give 40, below the limit of 50, so a missing key can
  // only mean a lost update and not a key dropped for age.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < 10; ++i) {
        const std::string key = "tab:" + std::to_string(t) + "-" + std::to_string(i);
        EXPECT_TRUE(set_response_display(key, response_entry(key)).ok());
        // The touch reads and rewrites the whole store too, so it could wipe out another thread's
        // new key if the two steps weren't done under one lock.
        EXPECT_TRUE(touch_response_display(key).ok());
      }
    });
  }
  for (auto& th : threads) th.join();
  const auto snapshot = load_response_display_store();
  EXPECT_EQ(snapshot.order.size(), 40u);
  EXPECT_EQ(snapshot.entries.size(), 40u);
}

TEST_F(StoreTest, TouchOnlyWritesForAStoredKey) {
  // Touching an unknown key succeeds without doing anything, and doesn't even create the file.
  ASSERT_TRUE(touch_response_display("tab:none").ok());
  EXPECT_FALSE(fs::exists(file_));

  ASSERT_TRUE(set_response_display("a", cancelled_entry()).ok());
  ASSERT_TRUE(set_response_display("b", cancelled_entry()).ok());
  const std::string before = slurp(file_);
  ASSERT_TRUE(touch_response_display("tab:none").ok());
  EXPECT_EQ(slurp(file_), before);
  // Touching a stored key changes the order, so this one has to be written.
  ASSERT_TRUE(touch_response_display("a").ok());
  EXPECT_EQ(load_response_display_store().order, (std::vector<std::string>{"b", "a"}));
}

TEST_F(StoreTest, ClearAlwaysRewrites) {
  ASSERT_TRUE(clear_response_display("tab:none").ok());
  ASSERT_TRUE(fs::exists(file_));  // written even though nothing was there
  // The rewritten file holds today's date with no keys, which is a valid store and not an empty
  // file.
  EXPECT_EQ(read_store(file_), (DisplayStore{core::local_date_key(g_now), {}, {}}));

  ASSERT_TRUE(set_response_display("a", cancelled_entry()).ok());
  ASSERT_TRUE(set_response_display("b", cancelled_entry()).ok());
  ASSERT_TRUE(clear_response_display("a").ok());
  EXPECT_EQ(load_response_display_store().order, (std::vector<std::string>{"b"}));
  EXPECT_EQ(get_response_display("a"), std::nullopt);
}

TEST_F(StoreTest, AnotherDayStartsEmpty) {
  ASSERT_TRUE(set_response_display("a", cancelled_entry()).ok());
  const std::string yesterday = slurp(file_);
  // Moves the shared clock on while the file keeps the earlier day, so the entries in it no longer
  // count.
  g_now += std::chrono::hours{24};

  EXPECT_EQ(get_response_display("a"), std::nullopt);
  EXPECT_EQ(load_response_display_store(), ResponseDisplaySnapshot{});
  // Yesterday's entries are hidden from reads but stay on disk until a command writes. Touch finds
  // no key for today and so leaves them there.
  ASSERT_TRUE(touch_response_display("a").ok());  // no entry today: nothing written
  EXPECT_EQ(slurp(file_), yesterday);

  // Clear writes even for an unknown key, which replaces yesterday's content with an empty store
  // for today.
  ASSERT_TRUE(clear_response_display("gone").ok());
  EXPECT_EQ(read_store(file_), (DisplayStore{core::local_date_key(g_now), {}, {}}));
  EXPECT_NE(slurp(file_), yesterday);

  ASSERT_TRUE(set_response_display("b", cancelled_entry()).ok());
  EXPECT_EQ(load_response_display_store().order, (std::vector<std::string>{"b"}));
}

// A file is accepted or rejected as a whole: one bad entry makes everything in it count as absent.
// Rejection isn't an error for callers, since loading gives an empty snapshot and the next set
// succeeds.
TEST_F(StoreTest, AnUnreadableFileIsTheEmptyStoreUntilTheNextWrite) {
  const std::string day = core::local_date_key(g_now);
  const std::string entry =
      R"({"response":null,"errorMessage":"e","failedRequest":null,"cancelled":false})";
  const std::string good =
      R"({"day":")" + day + R"(","order":["a"],"entries":{"a":)" + entry + "}}";
  // Objects may also be written as arrays of their values in field order, and unknown keys are
  // ignored. The unknown-keys case drops the closing brace of the good entry to slip one more
  // field in before closing it again.
  struct Case {
    const char* name;
    std::string text;
    bool readable;
  } cases[] = {
      {"good", good, true},
      {"array form", R"([")" + day + R"(",["a"],{"a":[null,"e",null,false]}])", true},
      {"unknown keys",
       R"({"v":2,"day":")" + day + R"(","order":["a"],"entries":{"a":)" +
           entry.substr(0, entry.size() - 1) + R"(,"x":1}}})",
       true},
      {"not JSON", "{\"day\":", false},
      {"empty", "", false},
      {"no day", R"({"order":[],"entries":{}})", false},
      {"repeated key", R"({"day":")" + day + R"(","day":")" + day + R"(","order":[],"entries":{}})",
       false},
      {"repeated entry key",
       R"({"day":")" + day + R"(","order":[],"entries":{"a":)" + entry + R"(,"a":)" + entry + "}}",
       false},
      {"order not texts", R"({"day":")" + day + R"(","order":[1],"entries":{}})", false},
      {"one bad entry",
       R"({"day":")" + day + R"(","order":[],"entries":{"a":)" + entry +
           R"(,"b":{"cancelled":"yes"}}})",
       false},
      {"header value not text",
       R"({"day":")" + day +
           R"(","order":[],"entries":{"a":{"cancelled":false,"response":{"status":200,)"
           R"("statusText":"","ok":true,"timeMs":1,"sizeBytes":0,"headers":{"h":1},"body":"",)"
           R"("contentType":""}}}})",
       false},
      {"status out of range",
       R"({"day":")" + day +
           R"(","order":[],"entries":{"a":{"cancelled":false,"response":{"status":65536,)"
           R"("statusText":"","ok":true,"timeMs":1,"sizeBytes":0,"headers":{},"body":"",)"
           R"("contentType":""}}}})",
       false},
      {"not UTF-8", R"({"day":")" + day + "\",\"order\":[\"\xff\"],\"entries\":{}}", false},
  };
  for (const auto& c : cases) {
    // On the first pass no command has written yet, so the directory may not exist.
    fs::create_directories(file_.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load below reads the file.
    std::ofstream(file_, std::ios::binary | std::ios::trunc) << c.text;
    EXPECT_EQ(load_response_display_store().order.size(), c.readable ? 1u : 0u) << c.name;
    EXPECT_EQ(slurp(file_), c.text) << c.name;  // reading never writes

    ASSERT_TRUE(set_response_display("new", cancelled_entry()).ok());
    // A readable file keeps its key ahead of the new one, while an unreadable one is replaced and
    // only the new key remains.
    const std::vector<std::string> expected =
        c.readable ? std::vector<std::string>{"a", "new"} : std::vector<std::string>{"new"};
    EXPECT_EQ(load_response_display_store().order, expected) << c.name;
  }
}

// A file written by hand (or by an older build) is read as if every entry had been stored
// through set: bodies cut, the oldest keys beyond the limit gone, for reading and changing alike.
TEST_F(StoreTest, AFileBeyondTheLimitsIsReadWithinThem) {
  // Built by hand and written with write_store, because going through set would cut the body and
  // drop the old keys before they reached the file.
  DisplayStore written{core::local_date_key(g_now), {}, {}};
  for (int i = 1; i <= 60; ++i) {
    const std::string key = "tab:" + std::to_string(i);
    written.order.push_back(key);
    written.entries.emplace(key, cancelled_entry());
  }
  written.entries["tab:60"] = response_entry(std::string(3'000'000, 'x'));
  ASSERT_TRUE(write_store(file_, written).ok());

  const std::string cut = std::string(48'000, 'x') + std::string(k_truncation_marker);
  const auto loaded = load_response_display_store();
  ASSERT_EQ(loaded.order.size(), 50u);
  // Of 60 keys the 10 oldest go, so tab:1 to tab:10 are dropped and tab:11 comes first.
  EXPECT_EQ(loaded.order.front(), "tab:11");
  EXPECT_FALSE(loaded.entries.contains("tab:10"));
  EXPECT_EQ(loaded.entries.at("tab:60").response->body, cut);
  EXPECT_EQ(get_response_display("tab:60")->response->body, cut);

  // tab:11 is the oldest key left, so touching it really changes the order and writes the store
  // again with the limits applied.
  ASSERT_TRUE(touch_response_display("tab:11").ok());
  const auto rewritten = read_store(file_);
  EXPECT_EQ(rewritten.order.size(), 50u);
  EXPECT_EQ(rewritten.order.back(), "tab:11");
  EXPECT_EQ(rewritten.entries.at("tab:60").response->body, cut);
}

TEST_F(StoreTest, AFailedWriteFailsWithTheSystemTextAndKeepsTheStore) {
  ASSERT_TRUE(set_response_display("kept", cancelled_entry()).ok());
  const std::string before = slurp(file_);
  const fs::path data_dir = file_.parent_path();
  struct Case {
    const char* name;
    fs::path path;
    std::string error;
  } cases[] = {
      // Work as root too: no permission bit stops these.
      {"directory is a file", root_ / "file" / "response_display.json",
       "Response display store write failed: Not a directory (os error 20)"},
      {"name too long", data_dir / std::string(300, 'n'),
       "Response display store write failed: File name too long (os error 36)"},
  };
  // Puts a regular file where the first case needs a directory, so it must exist before the loop
  // starts.
  std::ofstream(root_ / "file") << "not a directory";
  for (const auto& c : cases) {
    // A store that already has a path refuses another, so each case needs a fresh one.
    reset_store();
    ASSERT_TRUE(set_store_path(c.path));
    // Set and clear both write here whatever is stored. Touch is left out because an unknown key
    // would make it succeed without writing.
    for (const auto& status :
         {set_response_display("k", cancelled_entry()), clear_response_display("k")}) {
      ASSERT_FALSE(status.ok()) << c.name;
      EXPECT_EQ(status.error(), c.error) << c.name;
      EXPECT_EQ(status.error().find("(os error "), c.error.find("(os error ")) << c.name;
    }
    EXPECT_EQ(get_response_display("k"), std::nullopt) << c.name;
  }
  // The overlong name lies in the same directory as the first store, so this also shows that a
  // failed write does no harm to its neighbour.
  EXPECT_EQ(slurp(file_), before);
  EXPECT_EQ(slurp(root_ / "file"), "not a directory");
}

TEST_F(StoreTest, SomethingOtherThanAFileInItsPlaceIsRefusedAndLeftAlone) {
  fs::create_directories(file_.parent_path());
  // Opening a FIFO for reading normally waits for a writer, so a store that opened its path
  // without checking the file type could hang here.
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  const std::string refused =
      "Response display store read failed: " + file_.string() + " is not a regular file";
  EXPECT_EQ(get_response_display("k"), std::nullopt);
  EXPECT_EQ(load_response_display_store(), ResponseDisplaySnapshot{});
  // Unlike a file with bad text, which the next write replaces, something that isn't a regular
  // file makes all three changing commands fail. Touch fails as well, although the key is unknown,
  // because the store has to be read first.
  for (const auto& status : {set_response_display("k", cancelled_entry()),
                             touch_response_display("k"), clear_response_display("k")}) {
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), refused);
  }
  EXPECT_TRUE(fs::is_fifo(file_));
}

TEST_F(StoreTest, TheFirstCommandRemovesStaleTemporariesAndTightensModes) {
  ASSERT_TRUE(set_response_display("a", cancelled_entry()).ok());
  const fs::path dir = file_.parent_path();
  // Leftovers are the store's own file name with a leading dot, a number and .tmp. The temporary
  // of another file in the same directory has a different name in front and must survive.
  const std::vector<fs::path> stale = {dir / ".response_display.json.1234567.tmp",
                                       dir / ".response_display.json.99.tmp"};
  for (const auto& p : stale) std::ofstream(p) << std::string(4096, 'x');
  const fs::path foreign = dir / ".request_logs.jsonl.5.tmp";
  std::ofstream(foreign) << "not the store's";
  ::chmod(dir.c_str(), 0755);
  ::chmod(file_.c_str(), 0644);

  // As after a restart: the same path, a new process.
  reset_store();
  // The reset makes the next command the first one again, which is when the cleanup and the mode
  // changes happen.
  ASSERT_TRUE(set_store_path(file_));
  // A load is enough to trigger the cleanup; it needn't be a command that writes.
  EXPECT_EQ(load_response_display_store().order, std::vector<std::string>{"a"});
  for (const auto& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::exists(foreign));
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Only cancelled is required. The other three fields may be missing or null in the object form,
// but the array form needs exactly four values.
TEST(ResponseDisplayEntryReadForm, ReadsObjectsAndArraysStrictly) {
  const std::string response =
      R"({"status":204,"statusText":"No Content","ok":true,"timeMs":3,"sizeBytes":0,)"
      R"("headers":{},"body":"","contentType":""})";
  // Errors inside a nested value carry the name of its field in front, as in "response: missing
  // field". A whole number is accepted for timeMs, while sizeBytes refuses both -1 and 1.5.
  struct Case {
    std::string json;
    std::string error;  // empty: readable
  } cases[] = {
      {R"({"cancelled":true})", ""},
      {R"({"cancelled":false,"response":null,"errorMessage":null,"failedRequest":null})", ""},
      {R"({"cancelled":false,"response":)" + response + "}", ""},
      {R"({"cancelled":false,"failedRequest":["GET","http://x/"]})", ""},
      {R"([null,"boom",{"method":"GET","url":"u"},false])", ""},
      {R"({"cancelled":false,"response":[204,"",true,3,0,{},"",""]})", ""},
      {R"({"cancelled":false,"extra":[1,2]})", ""},
      {R"({})", "missing field `cancelled`"},
      {R"({"cancelled":1})", "invalid type for `cancelled`: expected a boolean"},
      {R"({"cancelled":false,"errorMessage":5})",
       "invalid type for `errorMessage`: expected a string or null"},
      {R"({"cancelled":false,"failedRequest":{"method":"GET"}})",
       "failedRequest: missing field `url`"},
      {R"({"cancelled":false,"response":{"status":200}})", "response: missing field `statusText`"},
      {R"({"cancelled":false,"response":[204,"",true,3,-1,{},"",""]})",
       "response: invalid value for `sizeBytes`: expected an unsigned integer"},
      {R"({"cancelled":false,"response":[204,"",true,3,1.5,{},"",""]})",
       "response: invalid value for `sizeBytes`: expected an unsigned integer"},
      {R"({"cancelled":false,"response":[204,"",true,3,0,[],"",""]})",
       "response: invalid type for `headers`: expected an object"},
      {R"([null,null,null])", "expected 4 values"},
      {R"("entry")", "expected an object"},
  };
  for (const auto& c : cases) {
    const auto json = core::parse_json_strict(c.json);
    // The text must be valid JSON in every case, so that an expected error can only come from
    // read_entry and not from the parser.
    ASSERT_TRUE(json.ok()) << c.json;
    const auto entry = read_entry(json.value());
    EXPECT_EQ(entry.ok() ? std::string() : entry.error(), c.error) << c.json;
  }
}

}  // namespace
}  // namespace quvo::response_display
