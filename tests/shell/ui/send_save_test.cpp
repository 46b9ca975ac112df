// Send, Cancel and Save in the real window, through the page's own send-and-save hook (mounted
// by the test-send window event): sends to a loopback origin that counts what reaches it, and
// a draft saved to the local service, signed in with a real code.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/json.h"
#include "shell/child_process.h"
#include "shell/probe_client.h"

namespace quvo::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;
using namespace std::chrono_literals;

// Answers /ping at once and /slow after three seconds; /count tells how many requests other
// than itself arrived.
struct CountingOrigin {
  // Returns once the port is known or ten seconds have passed. The server prints the port after
  // binding, so a port that was read can already be connected to.
  CountingOrigin() : server({"/usr/bin/python3", "-u", "-c", k_server}, {}) {
    const auto line = server.read_line(std::chrono::seconds(10));
    // An empty port stands for an origin that did not start in time.
    port = line ? *line : "";
  }
  // Requests are counted on arrival, before the sleep, so a cancelled /slow is counted too. The
  // sleep is outside the lock and each request has its own thread, so /count still answers
  // meanwhile. OSError is swallowed because a cancelled client may have closed the connection
  // before the answer is written.
  static constexpr const char* k_server = R"py(
import http.server, threading, time
seen = 0
lock = threading.Lock()
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        global seen
        if self.path != '/count':
            with lock: seen += 1
        if self.path == '/slow': time.sleep(3)
        body = str(seen).encode() if self.path == '/count' else b'{"pong":true}'
        try:
            self.send_response(200)
            self.send_header('Content-Type', 'application/json')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except OSError:
            pass
    def log_message(self, *a): pass
s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)py";
  ChildProcess server;
  std::string port;
};

// The hook mounted on the page's stores, with `origin` and `count()` to ask the origin.
std::string mounted(const std::string& port, const std::string& activeId = "null") {
  // Gives the opening of a script, not a whole one: callers append their steps, which use the
  // names declared here. The active id is pasted in as JavaScript source, so it must be a literal
  // such as null or 41. until() polls for about five seconds (200 times 25 ms) and then returns
  // the last result without throwing, so a step that never happened shows up in the checks on the
  // returned values.
  return R"js(
    const seam = await new Promise((resolve) =>
      window.dispatchEvent(new CustomEvent('quvo-test-send', { detail: resolve })));
    await seam.ResponseDisplay.loading();
    const { TabStore } = seam;
    const origin = 'http://127.0.0.1:)js" +
         port + R"js(';
    const count = async () => Number((await seam.sendViaTransport(
        { method: 'GET', url: origin + '/count', headers: {}, body: '' })).body);
    const wait = (ms) => new Promise((r) => setTimeout(r, ms));
    const hook = seam.mountSendAndSave({ activeId: )js" +
         activeId + R"js(, envs: [] });
    const draft = (name, url) => ({ id: 'draft-' + name, type: 'request', name, method: 'GET', url, params: [], headers: [], body: '',
      bodyFields: [], bodyType: 'none', authType: 'none', authToken: '' });
    const until = async (check) => {
      for (let i = 0; i < 200 && !check(); i++) await wait(25);
      return check();
    };
  )js";
}

TEST(SendInTheWindow, SendCancelAndTheUnresolvedVariableStop) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/shell/harness.sh";
  CountingOrigin origin;
  // The port is pasted into the script's addresses, so an origin that did not start has to end the
  // test here.
  ASSERT_FALSE(origin.port.empty());
  const fs::path data_home = make_temp_dir();
  Probe probe(data_home);
  probe.start();
  ASSERT_TRUE(settles_on_sign_in(probe));
  // The three stages share one tab and run in order. The 3500 ms pause outlasts the origin's
  // three-second sleep, so a late answer has had its chance to overwrite the cancelled state. The
  // count is taken after that, so the slow request is not mistaken for one from the unresolved
  // send.
  const Json seen = probe.js(mounted(origin.port) + R"js(
    // A send without a scheme goes out with http:// in front and comes back to the tab.
    TabStore.getState().addTab({ id: 'a', title: 'A', request: draft('A', '127.0.0.1:)js" +
                             origin.port + R"js(/ping'), isDirty: true });
    await until(() => hook.current().dirty);  // the tab is rendered
    hook.current().handleSend();
    await until(() => hook.current().response !== null);
    const sent = { status: hook.current().response?.status, body: hook.current().response?.body,
      failed: hook.current().failedRequest, stored: await window.__QUVO__.invoke('get_response_display_cmd', { key: 'tab:a' }) };

    // Cancel of a slow send: the panel reads cancelled at once; the late answer changes nothing.
    TabStore.getState().updateTabRequest('a', { url: origin + '/slow' });
    hook.current().handleSend();
    const slowSending = await until(() => hook.current().isCurrentTabSending);
    await wait(200);
    const pressed = performance.now();
    hook.current().handleCancelSend();
    await until(() => hook.current().cancelled && !hook.current().isSending);
    const cancelMs = performance.now() - pressed;
    await wait(3500);
    const cancelled = { slowSending, ms: cancelMs, after: { cancelled: hook.current().cancelled, response: hook.current().response,
      isSending: hook.current().isSending } };

    // An unresolved variable stops with its message and nothing reaches the origin.
    const before = await count();
    TabStore.getState().updateTabRequest('a', { url: '{{host}}/users' });
    hook.current().handleSend();
    await until(() => hook.current().errorMessage !== null);
    await wait(300);
    const unresolved = { message: hook.current().errorMessage, failed: hook.current().failedRequest,
      arrived: (await count()) - before,
      stored: await window.__QUVO__.invoke('get_response_display_cmd', { key: 'tab:a' }) };
    hook.unmount();
    TabStore.getState().reset();
    return { sent, cancelled, unresolved };
  )js");
  EXPECT_EQ(seen["sent"]["status"], 200) << seen;
  EXPECT_EQ(seen["sent"]["body"], "{\"pong\":true}");
  EXPECT_EQ(seen["sent"]["failed"]["url"], "http://127.0.0.1:" + origin.port + "/ping");
  // Has to be an ASSERT, because the lines below index into the stored entry.
  ASSERT_TRUE(seen["sent"]["stored"].is_object()) << "the answer never reached the native store";
  EXPECT_EQ(seen["sent"]["stored"]["response"]["status"], 200);
  EXPECT_EQ(seen["sent"]["stored"]["failedRequest"], seen["sent"]["failed"]);

  EXPECT_EQ(seen["cancelled"]["slowSending"], true) << seen["cancelled"];
  // Far below the three seconds the origin takes, so cancelling cannot have waited for the answer.
  // The time includes the 25 ms polling step, which is why the limit is not tighter.
  EXPECT_LT(seen["cancelled"]["ms"].get<double>(), 100.0) << seen["cancelled"];
  // Read after the slow answer was due: the response stays null and the cancelled mark is still
  // set.
  EXPECT_EQ(seen["cancelled"]["after"],
            Json::parse(R"({"cancelled":true,"response":null,"isSending":false})"));

  EXPECT_EQ(seen["unresolved"]["message"],
            "Environment variable not resolved: {{host}}\nOpen Environments and add a value, or "
            "enable the variable for this project.");
  EXPECT_EQ(seen["unresolved"]["failed"],
            Json::parse(R"({"method":"GET","url":"http://{{host}}/users"})"));
  // The origin leaves /count out of its own total, so asking twice adds nothing and a request that
  // slipped out would show as 1.
  EXPECT_EQ(seen["unresolved"]["arrived"], 0);
  // The stop is kept with the request it stopped at, in the native store too.
  EXPECT_EQ(seen["unresolved"]["stored"]["errorMessage"], seen["unresolved"]["message"]);
  EXPECT_EQ(seen["unresolved"]["stored"]["failedRequest"], seen["unresolved"]["failed"]);
  probe.call({{"exit", 0}});
  EXPECT_EQ(probe.child().wait(20s), 0);
  fs::remove_all(data_home);
}

// A session bus of its own with an unlocked keyring, for the member token.
std::vector<std::string> in_keyring_session() {
  // The argument after the script becomes $0, so the final exec replaces the shell with the probe,
  // which takes over its stdin and stdout. The daemon prints variable assignments, which eval
  // takes into the environment the probe inherits. The redirect keeps other output of that step
  // off stdout, where the probe's protocol lines go.
  return {"/usr/bin/dbus-run-session",
          "--",
          "/bin/sh",
          "-c",
          "eval \"$(printf 'quvo-test' | gnome-keyring-daemon --unlock --components=secrets)\" "
          ">/dev/null; exec \"$0\"",
          QUVO_PROBE_BIN};
}

TEST(SaveInTheWindow, ADraftIsSavedOnTheService) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/shell/harness.sh";
  const char* control = std::getenv("QUVO_TEST_SERVICE_CONTROL_URL");
  // Skips before the origin and the probe are started, so a machine without the service leaves
  // nothing to clean up.
  if (!control) GTEST_SKIP() << "no local service (run as root, CA-file setting)";
  CountingOrigin origin;
  const fs::path data_home = make_temp_dir();
  // Uses the constructor that takes a command line, since the probe has to run inside the keyring
  // session for the member token to be kept.
  Probe probe(in_keyring_session(), {{"XDG_DATA_HOME", data_home.string()}});
  probe.start();
  ASSERT_TRUE(settles_on_sign_in(probe));
  // Signs in with two posts: step 1 asks for a code, which is then fetched from the control
  // address, and step 2 trades it for a token. The token has to be kept before the workspace,
  // project and folder are created. This is a page call of its own because the hook below is
  // mounted with the workspace id it returns.
  const Json saved = probe.js(std::string(R"js(
    const control = ')js") + control +
                              "';" + R"js(
    const signIn = await new Promise((resolve) =>
      window.dispatchEvent(new CustomEvent('quvo-test-send', { detail: resolve })));
    const mobile = '09351239999';
    await signIn.ServiceApiClient.post('/login', { mobile, step: 1 });
    const code = JSON.parse((await signIn.sendViaTransport(
        { method: 'GET', url: control + '/codes/' + mobile, headers: {}, body: '' })).body).code;
    const login = await signIn.ServiceApiClient.post('/login', { mobile, step: 2, code });
    if (!(await signIn.saveMemberToken(login.data.data.token))) return { error: 'token not kept' };
    const workspace = await signIn.createWorkspace({ name: 'Window' });
    const project = await signIn.createProject(workspace.id, { name: 'P', color: '#000000' });
    const folder = await signIn.createFolder(project.id, { name: 'F' });
    return { workspace: workspace.id, folder: folder.id };
  )js");
  ASSERT_FALSE(saved.contains("error")) << saved;
  // Both ids are pasted into the next script as source text, so a missing folder id is caught here
  // and not as a confusing script error.
  ASSERT_TRUE(saved["folder"].is_number()) << saved;
  // The tab names the folder, which tells the save where to put the draft. The tree is then
  // fetched anew through getWorkspace, so the result does not rest on the tab's own state.
  const Json result = probe.js(mounted(origin.port, saved["workspace"].dump()) + R"js(
    TabStore.getState().addTab({ id: 'd', title: 'Draft', folderId: )js" +
                               saved["folder"].dump() + R"js(,
      request: draft('Saved from the window', origin + '/ping'), isDirty: true });
    const ok = await hook.current().handleSave();
    const tab = TabStore.getState().tabs.find((t) => t.id === 'd');
    const tree = await seam.getWorkspace()js" +
                               saved["workspace"].dump() + R"js();
    const requests = tree.projects[0].folders[0].requests.map((r) => ({ id: r.id, name: r.name, url: r.url }));
    hook.unmount();
    TabStore.getState().reset();
    return { ok, tab: { requestId: tab.requestId, dirty: tab.isDirty, title: tab.title }, requests };
  )js");
  EXPECT_EQ(result["ok"], true) << result;
  // A draft has no number yet; the save gives the tab one, and it is needed below to build the
  // expected entry.
  ASSERT_TRUE(result["tab"]["requestId"].is_number()) << result;
  EXPECT_EQ(result["tab"]["dirty"], false);
  // A list of exactly one entry, compared whole: a draft saved twice, or under an id other than
  // the tab's, fails. The folder was created by this test, so nothing else belongs in it.
  const Json expected = Json::array({{{"id", result["tab"]["requestId"]},
                                      {"name", "Saved from the window"},
                                      {"url", "http://127.0.0.1:" + origin.port + "/ping"}}});
  EXPECT_EQ(result["requests"], expected) << result;
  // Ends the application through its own protocol, so its exit code can be checked before the data
  // directory is removed.
  probe.call({{"exit", 0}});
  EXPECT_EQ(probe.child().wait(20s), 0);
  fs::remove_all(data_home);
}

}  // namespace
}  // namespace quvo::testing
