// The real window under Xvfb with a window manager (tests/shell/run-under-xvfb.sh starts both).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "core/json.h"
#include "shell/child_process.h"
#include "shell/probe_client.h"

namespace quvo::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;
using namespace std::chrono_literals;

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

Geometry geometry(const std::string& window) {
  const auto r = run_command("xdotool getwindowgeometry --shell " + window);
  Geometry g;
  std::smatch m;
  if (std::regex_search(r.out, m, std::regex("\\bX=(-?\\d+)"))) g.x = std::stoi(m[1]);
  if (std::regex_search(r.out, m, std::regex("\\bY=(-?\\d+)"))) g.y = std::stoi(m[1]);
  if (std::regex_search(r.out, m, std::regex("WIDTH=(\\d+)"))) g.width = std::stoi(m[1]);
  if (std::regex_search(r.out, m, std::regex("HEIGHT=(\\d+)"))) g.height = std::stoi(m[1]);
  return g;
}

// Asks for a size and answers the geometry once the window manager has handled the ask. A
// refused ask changes nothing to wait for, so a small move is asked right after it: the window
// manager handles its asks in order, and the move shows.
Geometry resized(const std::string& window, int width, int height) {
  const Geometry before = geometry(window);
  run_command("xdotool windowsize " + window + " " + std::to_string(width) + " " +
              std::to_string(height) + "; xdotool windowmove --relative " + window + " 1 0");
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  Geometry now = geometry(window);
  while (now.x == before.x && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    now = geometry(window);
  }
  EXPECT_NE(now.x, before.x) << "the window manager never handled the move";
  return now;
}

class ShellWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/shell/run-under-xvfb.sh";
    data_home_ = make_temp_dir();
  }
  void TearDown() override { remove_temp_dir(data_home_); }
  fs::path data_home_;
};

// Whether the page, once its scripts ran, holds more than the stored page's static markup.
constexpr const char* k_page_rendered = R"js(
  for (let i = 0; i < 50 && document.body.innerText.trim() === ''; i++)
    await new Promise((r) => setTimeout(r, 100));
  const text = await (await fetch('/index.html')).text();
  const stored = new DOMParser().parseFromString(text, 'text/html');
  return {
    title: document.title,
    storedTitle: stored.title,
    path: location.pathname,
    search: location.search,
    secure: window.isSecureContext,
    uuid: typeof crypto.randomUUID === 'function',
    rendered: document.body.querySelectorAll('*').length > stored.body.querySelectorAll('*').length,
  };
)js";

TEST_F(ShellWindow, OpensAtItsSizeTitledQuvoAndKeepsItsMinimumAndMaximum) {
  Probe probe(data_home_);
  probe.start();
  const std::string window = probe.window_id();
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(run_command("xdotool getwindowname " + window).out, "quvo");
  const Geometry opened = geometry(window);
  EXPECT_EQ(opened.width, 1280);
  EXPECT_EQ(opened.height, 800);

  const Geometry small = resized(window, 700, 500);
  EXPECT_GE(small.width, 1280);
  EXPECT_GE(small.height, 800);

  const Geometry large = resized(window, 3400, 3000);
  EXPECT_LE(large.width, 3000);
  EXPECT_LE(large.height, 2800);
  EXPECT_GT(large.width, 1280);  // it is resizable
}

TEST_F(ShellWindow, ServesTheStoredPageAndARouteAfterReload) {
  Probe probe(data_home_);
  probe.start();
  // The window opens the stored index.html; the interface then routes a signed-out user.
  ASSERT_TRUE(settles_on_sign_in(probe));
  Json page = probe.js(k_page_rendered);
  EXPECT_EQ(page["path"], "/login");
  EXPECT_EQ(page["title"], page["storedTitle"]);
  EXPECT_TRUE(page["secure"].get<bool>());
  EXPECT_TRUE(page["uuid"].get<bool>());
  EXPECT_TRUE(page["rendered"].get<bool>()) << page.dump();

  probe.js(
      "history.pushState({}, '', '/workspace/7/requests?tab=2'); location.reload(); return 1;");
  const auto load = probe.event("load");
  ASSERT_TRUE(load);
  EXPECT_EQ((*load)["uri"], "quvo://localhost/workspace/7/requests?tab=2");
  page = probe.js(k_page_rendered);
  EXPECT_EQ(page["path"], "/workspace/7/requests");
  EXPECT_EQ(page["search"], "?tab=2");
  EXPECT_EQ(page["title"], page["storedTitle"]);
  EXPECT_TRUE(page["rendered"].get<bool>()) << page.dump();

  // A stored asset with its path percent-encoded, and the status of the page itself.
  const Json fetched = probe.js(R"js(
    const r = await fetch('/index%2Ehtml');
    return { status: r.status, type: r.headers.get('content-type'), same: (await r.text()) ===
             (await (await fetch('/')).text()) };
  )js");
  EXPECT_EQ(fetched["status"], 200);
  EXPECT_EQ(fetched["type"], "text/html");
  EXPECT_TRUE(fetched["same"].get<bool>());
}

// The page reaches the local service over TLS, fetch and secure socket alike, because the web
// view allows the certificate its authority issued for that host; a service whose authority
// is not the configured one stays refused.
TEST_F(ShellWindow, ThePageReachesTheLocalServiceOverTls) {
  const char* trusted = std::getenv("QUVO_TEST_SERVICE_URL");
  const char* untrusted = std::getenv("QUVO_TEST_UNTRUSTED_SERVICE_URL");
  if (!trusted || !untrusted) GTEST_SKIP() << "no local service (run as root, CA-file setting)";
  Probe probe(data_home_);
  probe.start();
  const Json seen = probe.js(std::string(R"js(
    const trusted = ')js") + trusted +
                             R"js(', untrusted = ')js" + untrusted + R"js(';
    const head = (url) => fetch(url, { method: 'HEAD' }).then((r) => r.status, () => 'failed');
    const socket = (base) => new Promise((resolve) => {
      const u = new URL(base);
      const ws = new WebSocket(`wss://${u.host}/app/quvolocalrealtimekey?protocol=7`);
      ws.onmessage = (m) => { resolve(JSON.parse(m.data).event); ws.close(); };
      ws.onerror = () => resolve('failed');
    });
    return { head: await head(trusted), socket: await socket(trusted),
             otherHead: await head(untrusted), otherSocket: await socket(untrusted) };
  )js");
  EXPECT_EQ(seen["head"], 200) << seen.dump();
  EXPECT_EQ(seen["socket"], "pusher:connection_established") << seen.dump();
  EXPECT_EQ(seen["otherHead"], "failed") << seen.dump();
  EXPECT_EQ(seen["otherSocket"], "failed") << seen.dump();
}

TEST_F(ShellWindow, LocalStorageSurvivesARestart) {
  const std::string token = "kept-" + std::to_string(::getpid());
  {
    Probe first(data_home_);
    first.start();
    first.js("localStorage.setItem('quvo-shell-test', '" + token + "'); return 1;");
    first.call({{"exit", 0}});
    EXPECT_EQ(first.child().wait(20s), 0);
  }
  Probe second(data_home_);
  second.start();
  EXPECT_EQ(second.js("return localStorage.getItem('quvo-shell-test');"), token);
  EXPECT_TRUE(fs::is_directory(data_home_ / "com.quvo.desktop" / "webview"));
}

TEST_F(ShellWindow, ReloadKeysDoNothingWhileFindReachesThePage) {
  Probe probe(data_home_);
  probe.start();
  const std::string window = probe.window_id();
  ASSERT_FALSE(window.empty());
  probe.js(R"js(
    window.__marker = 'still here';
    window.__keys = [];
    document.addEventListener('keydown', (e) => window.__keys.push(
        { key: e.key, ctrl: e.ctrlKey, shift: e.shiftKey, prevented: e.defaultPrevented }));
    return 1;
  )js");
  // Focus goes to the web view, the window's only focusable part; no click, which could
  // press something of the interface.
  run_command("xdotool windowactivate --sync " + window + "; sleep 0.3");
  run_command("xdotool key --clearmodifiers ctrl+r F5 shift+F5 ctrl+shift+r ctrl+f");
  // A busy machine hands the keys on late: wait until the page has had all five, then a while
  // longer for a reload that would follow them.
  probe.js(R"js(
    const pressed = () => window.__keys.filter((k) => k.key !== 'Control' && k.key !== 'Shift');
    while (pressed().length < 5) await new Promise((r) => setTimeout(r, 20));
    return 1;
  )js");
  probe.settle(1500ms);
  EXPECT_EQ(probe.count("load"), 0u) << "the page was reloaded";
  const Json keys = probe.js("return { marker: window.__marker, keys: window.__keys };");
  EXPECT_EQ(keys["marker"], "still here");
  Json pressed = Json::array();  // the modifier keys' own presses left out
  for (const Json& k : keys["keys"]) {
    if (k["key"] != "Control" && k["key"] != "Shift") pressed.push_back(k);
  }
  ASSERT_EQ(pressed.size(), 5u) << keys.dump();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(pressed[i]["prevented"].get<bool>()) << pressed.dump();
  EXPECT_EQ(pressed[4]["key"], "f");
  EXPECT_FALSE(pressed[4]["prevented"].get<bool>()) << "Ctrl+F must reach the page";

  // Every combination of the blocker's categories, as the page sees it.
  const Json table = probe.js(R"js(
    const cases = [
      ['r', {ctrlKey: true}, true], ['R', {ctrlKey: true, shiftKey: true}, true],
      ['F5', {}, true], ['F5', {shiftKey: true}, true], ['F5', {ctrlKey: true}, true],
      ['I', {ctrlKey: true, shiftKey: true}, true], ['j', {ctrlKey: true}, true],
      ['u', {ctrlKey: true}, true], ['o', {ctrlKey: true}, true], ['p', {ctrlKey: true}, true],
      ['P', {ctrlKey: true, shiftKey: true}, true],
      ['r', {ctrlKey: true, altKey: true}, false], ['r', {metaKey: true}, false],
      ['i', {metaKey: true, altKey: true}, false], ['f', {ctrlKey: true}, false],
      ['g', {ctrlKey: true}, false], ['F3', {}, false], ['F7', {}, false],
      ['Tab', {shiftKey: true}, false], ['r', {}, false], ['c', {ctrlKey: true}, false],
    ];
    const wrong = [];
    for (const [key, mods, blocked] of cases) {
      const e = new KeyboardEvent('keydown', { key, cancelable: true, bubbles: true, ...mods });
      const prevented = !document.body.dispatchEvent(e);
      if (prevented !== blocked) wrong.push(key + JSON.stringify(mods));
    }
    // The blocker leaves the context menu alone; the interface's own guard keeps it only on
    // editable targets, so ask on one.
    const field = document.createElement('input');
    document.body.appendChild(field);
    const menu = new MouseEvent('contextmenu', { cancelable: true, bubbles: true });
    if (!field.dispatchEvent(menu)) wrong.push('contextmenu');
    field.remove();
    return wrong;
  )js");
  EXPECT_EQ(table, Json::array()) << "wrongly handled: " << table.dump();
}

TEST_F(ShellWindow, ScreenshotShowsThePage) {
  Probe probe(data_home_);
  probe.start();
  const Json viewport = probe.js(R"js(
    for (let i = 0; i < 50 && document.body.innerText.trim() === ''; i++)
      await new Promise((r) => setTimeout(r, 100));
    await document.fonts.ready;  // text stays invisible while its font loads
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 500)));
    return { width: innerWidth, height: innerHeight };
  )js");
  const std::string window = probe.window_id();
  ASSERT_FALSE(window.empty());
  const int top = 800 - viewport["height"].get<int>();  // the menu bar above the page
  ASSERT_GT(top, 0);
  ASSERT_LT(top, 80);
  const fs::path shot = fs::path(QUVO_ARTIFACT_DIR) / "window.png";
  // The page area is drawn: a blank or black web view has a single colour there. On a busy
  // machine the first frame can reach the X server late, so look a few times.
  int colours = 0;
  for (int attempt = 0; attempt < 10 && colours <= 3; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(run_command("import -window " + window + " " + shot.string()).code, 0);
    const auto counted =
        run_command("convert " + shot.string() + " -crop 1280x" + std::to_string(800 - top) +
                    "+0+" + std::to_string(top) + " +repage -format %k info:");
    colours = std::stoi(counted.out.empty() ? "0" : counted.out);
  }
  EXPECT_EQ(run_command("identify -format '%wx%h' " + shot.string()).out, "1280x800");
  EXPECT_GT(colours, 3) << shot;

  // And it is the live page: a square the page paints shows up where the page put it.
  probe.js(R"js(
    const d = document.createElement('div');
    d.style.cssText = 'position:fixed;left:600px;top:300px;width:40px;height:40px;' +
                      'background:rgb(18,200,90);z-index:2147483647';
    document.body.appendChild(d);
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 300)));
    return 1;
  )js");
  // Looked at until the square shows (its frame, too, can reach the X server late).
  const fs::path marked = fs::path(QUVO_ARTIFACT_DIR) / "window-marked.png";
  std::string pixel;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  do {
    ASSERT_EQ(run_command("import -window " + window + " " + marked.string()).code, 0);
    pixel = run_command("convert " + marked.string() + " -crop 1x1+620+" +
                        std::to_string(top + 320) + " -format '%[hex:p{0,0}]' info:")
                .out;
  } while (pixel != "12C85A" && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(pixel, "12C85A") << marked;
}

TEST_F(ShellWindow, NavigationStaysOnTheAppsOwnPage) {
  Probe probe(data_home_);
  probe.start();
  probe.js(k_page_rendered);
  const Json before = probe.js("return location.href;");
  ASSERT_TRUE(before.get<std::string>().starts_with("quvo://localhost/")) << before;
  probe.js(R"js(
    const a = document.createElement('a');
    a.href = 'https://example.test/docs';
    a.textContent = 'outside';
    document.body.appendChild(a);
    a.click();
    const m = document.createElement('a');
    m.href = 'mailto:someone@example.test?subject=Hi&ATTACH=/etc/passwd';
    document.body.appendChild(m);
    m.click();
    location.href = 'file:///etc/hostname';
    return 1;
  )js");
  const auto opened = probe.event("open-external", 10s);
  ASSERT_TRUE(opened);
  EXPECT_EQ((*opened)["uri"], "https://example.test/docs");
  const auto mail = probe.event("open-external", 10s);
  ASSERT_TRUE(mail);
  EXPECT_EQ((*mail)["uri"], "mailto:someone@example.test?subject=Hi")
      << "a file named by the link must not reach the mail program";
  probe.settle(800ms);
  EXPECT_EQ(probe.js("return location.href;"), before);
  EXPECT_EQ(probe.count("open-external"), 0u) << "the file: address must not be opened";
}

TEST_F(ShellWindow, MenuHasNoAcceleratorsAndItsEditItemsActOnThePage) {
  Probe probe(data_home_);
  probe.start();
  const Json model = probe.call({{"menu_model", true}})["result"];
  ASSERT_EQ(model.size(), 2u) << model.dump();
  EXPECT_EQ(model[0]["label"], "Quvo");
  EXPECT_EQ(model[1]["label"], "Edit");
  std::vector<std::string> labels;
  for (const Json& top : model) {
    for (const Json& section : top["submenu"]) {
      for (const Json& item : section["section"]) {
        labels.push_back(item["label"]);
        EXPECT_TRUE(item["accel"].is_null()) << item.dump();
      }
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"About quvo", "Quit Quvo", "Undo", "Redo", "Cut",
                                              "Copy", "Paste", "Select All"}));
  // Sections stand for the separators: Quvo has two, Edit two.
  EXPECT_EQ(model[0]["submenu"].size(), 2u);
  EXPECT_EQ(model[1]["submenu"].size(), 2u);

  probe.js(R"js(
    const input = document.createElement('input');
    input.id = 'menu-target';
    input.value = 'select me';
    document.body.appendChild(input);
    input.focus();
    input.setSelectionRange(0, 0);
    return 1;
  )js");
  probe.call({{"menu", "select-all"}});
  probe.settle(300ms);
  EXPECT_EQ(probe.js("const i = document.getElementById('menu-target');"
                     " return [i.selectionStart, i.selectionEnd];"),
            Json::array({0, 9}));

  // About shows the standard about box with the application's name and version.
  probe.call({{"menu", "about"}});
  const auto about = run_command("timeout 10 xdotool search --sync --all --onlyvisible --pid " +
                                 std::to_string(probe.pid()) + " --name '^About quvo$'");
  EXPECT_FALSE(about.out.empty()) << "no about box";
}

TEST_F(ShellWindow, CloseRequestsAreHeldForThePageAndExitsWithACodePass) {
  Probe probe(data_home_);
  probe.start();
  probe.call({{"hold_close", true}});

  // The window's close button, through the window manager.
  const std::string window = probe.window_id();
  ASSERT_FALSE(window.empty());
  run_command("xdotool windowactivate --sync " + window + "; xdotool key --clearmodifiers alt+F4");
  EXPECT_TRUE(probe.event("close-requested", 10s)) << "close button";
  // An exit without a code, and the menu's Quit, raise the same request.
  probe.call({{"exit", nullptr}});
  EXPECT_TRUE(probe.event("close-requested", 10s)) << "exit without a code";
  probe.call({{"menu", "quit"}});
  EXPECT_TRUE(probe.event("close-requested", 10s)) << "Quit";
  probe.settle(300ms);
  EXPECT_EQ(probe.count("close-requested"), 0u) << "exactly one event per request";
  EXPECT_FALSE(probe.child().wait(0ms)) << "a held request keeps the application running";
  EXPECT_FALSE(probe.window_id().empty());

  // An exit with a code passes at once.
  probe.call({{"exit", 0}});
  EXPECT_EQ(probe.child().wait(20s), 0);
}

TEST_F(ShellWindow, WithoutAListenerTheWindowClosesAndTheApplicationEnds) {
  Probe probe(data_home_);
  probe.start();
  probe.call({{"close", true}});
  EXPECT_EQ(probe.child().wait(20s), 0);
}

TEST_F(ShellWindow, TerminationAndInterruptSignalsEndTheApplication) {
  for (int sig : {SIGTERM, SIGINT}) {
    Probe probe(data_home_);
    probe.start();
    probe.call({{"hold_close", true}});  // a signal is not a close request: nothing holds it
    probe.child().signal(sig);
    EXPECT_EQ(probe.child().wait(20s), 128 + sig);
    EXPECT_EQ(probe.count("close-requested"), 0u);
  }
}

TEST_F(ShellWindow, SetUpFixesTheDataFilePathsWithoutCreatingThem) {
  Probe probe(data_home_);
  probe.start();
  const Json paths = probe.call({{"paths", true}})["result"];
  const fs::path dir = data_home_ / "com.quvo.desktop";
  EXPECT_EQ(paths["log"], (dir / "request_logs.jsonl").string());
  EXPECT_EQ(paths["store"], (dir / "response_display.json").string());
  EXPECT_FALSE(fs::exists(dir / "request_logs.jsonl"));
  EXPECT_FALSE(fs::exists(dir / "response_display.json"));
}

TEST_F(ShellWindow, WithoutADataDirectoryThePrivateTemporaryDirectoryServes) {
  fs::permissions(data_home_, fs::perms::owner_all, fs::perm_options::replace);
  Probe probe({{"XDG_DATA_HOME", ""}, {"HOME", ""}, {"XDG_RUNTIME_DIR", data_home_.string()}});
  probe.start();
  const Json paths = probe.call({{"paths", true}})["result"];
  EXPECT_EQ(paths["log"], (data_home_ / "quvo-request_logs.jsonl").string());
  EXPECT_EQ(paths["store"], (data_home_ / "quvo-response_display.json").string());
  EXPECT_TRUE(fs::is_directory(data_home_ / "quvo-webview"));
}

TEST(ShellStart, NoDisplayExitsWith101AndNoWindow) {
  const fs::path data_home = make_temp_dir();
  ChildProcess app(
      {QUVO_APP_BIN},
      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_DATA_HOME", data_home.string()}});
  EXPECT_EQ(app.wait(20s), 101);
  EXPECT_NE(app.stderr_text().find("display"), std::string::npos) << app.stderr_text();
  // It ended before any window or web view existed.
  EXPECT_FALSE(fs::exists(data_home / "com.quvo.desktop" / "webview"));
  remove_temp_dir(data_home);
}

}  // namespace
}  // namespace quvo::testing
