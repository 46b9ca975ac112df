// The interface in the real window under Xvfb: it starts from the stored files, knows it runs
// in the shell, keeps reload and history keys out, and guards the window's close.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/json.h"
#include "shell/child_process.h"

namespace quvo::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;
using namespace std::chrono_literals;

// Drives the shell's test probe (the real application with a line protocol on stdin/stdout).
class Window {
 public:
  // The probe starts as soon as the object is built, with its data home set to the given
  // directory, so a test works on stored state of its own.
  explicit Window(const fs::path& data_home)
      : child_({QUVO_PROBE_BIN}, {{"XDG_DATA_HOME", data_home.string()}}) {}

  ChildProcess& child() { return child_; }

  // Sends one command and waits for its answer; events on the way are counted.
  Json send(Json command, std::chrono::milliseconds timeout = 20s) {
    // Ids count up from 1, so an answer to an earlier command that timed out cannot be taken for
    // the answer to this one.
    const int id = ++ids_;
    command["id"] = id;
    EXPECT_TRUE(child_.write_line(command.dump()));
    // One deadline covers the whole wait. A stream of events does not extend it, since the
    // remaining time is worked out again before each read.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (auto line = read_until(end)) {
      // A line without an id gives null here, which equals no number, so events are passed over;
      // read_until has already counted them.
      if (line->value("id", Json()) == id) return *line;
    }
    // The failure is recorded without throwing, and the empty object lets callers go on using
    // contains() and value(); page() then yields null.
    ADD_FAILURE() << "no answer to " << command.dump() << "\n" << child_.stderr_text();
    return Json::object();
  }

  // Runs an async function body in the page and gives its value.
  Json page(const std::string& body) {
    const Json answer = send({{"js", body}});
    EXPECT_FALSE(answer.contains("error")) << answer.dump();
    return answer.value("result", Json());
  }

  // Polls a page expression until it is true (or the time is up).
  bool page_until(const std::string& expression, std::chrono::milliseconds timeout = 15s) {
    // The loop runs inside the page, as one command: 15 s / 50 ms gives 300 rounds. Keep the
    // timeout below the 20 s that send() waits by default, or send() gives up before the page can
    // answer false.
    const std::string body =
        "for (let i = 0; i < " + std::to_string(timeout.count() / 50) + "; i++) { if (" +
        expression + ") return true; await new Promise((r) => setTimeout(r, 50)); } return false;";
    return page(body) == true;
  }

  bool wait_for_event(const std::string& name, std::chrono::milliseconds timeout = 20s) {
    // The event may have come in while send() was reading for an answer, so the stored count is
    // looked at before any waiting. A successful wait uses up one occurrence.
    if (seen_[name] > 0) return seen_[name]--, true;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (auto line = read_until(end)) {
      if (seen_[name] > 0) return seen_[name]--, true;
    }
    return false;
  }

  // Does not read from the child: it tells what earlier calls have read and wait_for_event has not
  // yet used up.
  int events(const std::string& name) { return seen_[name]; }

  std::string x_window() {
    // The search waits for a visible window that matches both the process and the exact title; the
    // outer timeout ends it after 10 s, which leaves the result empty. Callers that go on to use
    // the id check for that.
    return run_command("timeout 10 xdotool search --sync --all --onlyvisible --pid " +
                       std::to_string(child_.pid()) + " --name '^quvo$' | head -n1")
        .out;
  }

 private:
  std::optional<Json> read_until(std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    // Less than a whole millisecond left is cut to zero and counts as expired.
    if (left.count() <= 0) return std::nullopt;
    auto text = child_.read_line(left);
    if (!text) return std::nullopt;
    // Parsing is told not to throw: text that is not JSON becomes a discarded value, which fails
    // the is_object() test below and is not counted.
    Json line = Json::parse(*text, nullptr, false);
    if (line.is_object() && line.contains("event")) ++seen_[line["event"].get<std::string>()];
    return line;
  }

  ChildProcess child_;
  int ids_ = 0;
  // Events read but not yet consumed, by name. Both send() and wait_for_event() fill it through
  // read_until().
  std::map<std::string, int> seen_;
};

// Gives a test a fresh data directory and a window that has already settled on the sign-in page.
class Interface : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/shell/run-under-xvfb.sh";
    std::string dir = (fs::temp_directory_path() / "quvo-ui-shell-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs the string's own
    // writable buffer.
    data_home_ = ::mkdtemp(dir.data());
    window_ = std::make_unique<Window>(data_home_);
    ASSERT_TRUE(window_->wait_for_event("ready")) << window_->child().stderr_text();
    // Using up this first load event leaves the count at zero, which the reload test relies on. If
    // it arrived during the wait for "ready", it is already counted and this returns at once.
    ASSERT_TRUE(window_->wait_for_event("load")) << window_->child().stderr_text();
    // Signed out, the root route leads to the sign-in page.
    ASSERT_TRUE(window_->page_until("document.querySelector('[data-page=\"sign-in\"]')"));
  }
  void TearDown() override {
    // The window goes first, so the directory is not deleted while the fixture still holds the
    // application that uses it.
    window_.reset();
    fs::remove_all(data_home_);
  }

  // Presses keys in the focused window.
  void keys(const std::string& keys) {
    const std::string id = window_->x_window();
    ASSERT_FALSE(id.empty());
    // The pauses give the window time to take the focus before the keys and the page time to
    // handle them afterwards, as xdotool does not wait for the page.
    run_command("xdotool windowactivate --sync " + id +
                "; sleep 0.3; xdotool key --clearmodifiers " + keys + "; sleep 0.5");
  }

  fs::path data_home_;
  std::unique_ptr<Window> window_;
};

TEST_F(Interface, StartsFromTheStoredFilesInsideTheShell) {
  // dispatchEvent returns false when a listener prevented a cancelable event, so "guarded" is its
  // negation. The event must be cancelable and bubble for a listener further up to show itself
  // this way.
  const Json state = window_->page(R"js(
    const plain = document.createElement('div');
    document.body.appendChild(plain);
    const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    return {
      href: location.href,
      shell: window.__QUVO_SHELL__ === true && typeof window.__QUVO__?.invoke === 'function',
      // The input guards are installed only when the interface finds itself in the shell.
      guarded: !plain.dispatchEvent(menu),
      styled: getComputedStyle(document.querySelector('main')).position,
    };
  )js");
  EXPECT_EQ(state["href"], "quvo://localhost/login");
  EXPECT_TRUE(state["shell"].get<bool>());
  EXPECT_TRUE(state["guarded"].get<bool>()) << "the interface did not see the shell";
  EXPECT_EQ(state["styled"], "fixed") << "the stored style sheet applies";

  // Fonts, a frame and a further 400 ms are awaited so that the picture below shows the finished
  // page.
  window_->page(
      "await document.fonts.ready; await new Promise((r) => requestAnimationFrame(() => "
      "setTimeout(r, 400))); return 1;");
  const fs::path shot = fs::path(QUVO_ARTIFACT_DIR) / "interface-start.png";
  ASSERT_EQ(run_command("import -window " + window_->x_window() + " " + shot.string()).code, 0);
  EXPECT_EQ(run_command("identify -format '%wx%h' " + shot.string()).out, "1280x800");
}

TEST_F(Interface, ReloadAndHistoryKeysDoNothing) {
  // The marker lives on the window object, so a reload would wipe it, and the pushed address would
  // change on a step back. The listener records whether the default had been prevented by the time
  // the key event reached the window.
  window_->page(R"js(
    window.__marker = 'still here';
    window.__seen = [];
    // An entry to step back from: a back step would leave this address.
    history.pushState(null, '', '/export-docs');
    window.addEventListener('keydown', (e) => window.__seen.push({ code: e.code, prevented: e.defaultPrevented }));
    return 1;
  )js");
  keys("ctrl+r F5 alt+Left XF86Back alt+Right ctrl+bracketleft");
  const Json after = window_->page(
      "return { marker: window.__marker, href: location.href, seen: window.__seen };");
  EXPECT_EQ(after["marker"], "still here") << "the page was reloaded";
  EXPECT_EQ(after["href"], "quvo://localhost/export-docs") << "history moved";
  // events() does not read by itself, but the page call above has read whatever came before its
  // answer, so a load caused by the keys would be counted by now.
  EXPECT_EQ(window_->events("load"), 0);
  std::set<std::string> codes;
  for (const Json& key : after["seen"]) codes.insert(key["code"].get<std::string>());
  // Without this check an empty list would satisfy the loop below. The reload and XF86Back keys
  // are not required to show up here.
  for (const char* code : {"ArrowLeft", "ArrowRight", "BracketLeft"})
    EXPECT_TRUE(codes.contains(code)) << code << " never reached the page: " << after.dump();
  for (const Json& key : after["seen"]) {
    const std::string code = key["code"];
    // Control and Alt send key events of their own as part of the combinations; those need not be
    // prevented.
    if (code.starts_with("Control") || code.starts_with("Alt")) continue;
    EXPECT_TRUE(key["prevented"].get<bool>()) << code;
  }
}

TEST_F(Interface, CloseWithoutUnsavedTabsExitsWithZeroAtOnce) {
  const std::string id = window_->x_window();
  ASSERT_FALSE(id.empty());
  run_command("xdotool windowactivate --sync " + id + "; xdotool key --clearmodifiers alt+F4");
  // No page action or dialog answer comes between the key press and this wait, so a close that was
  // held for a question would run into the timeout.
  EXPECT_EQ(window_->child().wait(20s), 0);
}

}  // namespace
}  // namespace quvo::testing
