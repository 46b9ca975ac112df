// Tabs and their last responses across a restart of the real window: a send through the
// interface's transport to a loopback origin, its display entry written to the native store,
// the open tabs saved; after the restart the tabs come back against the workspace tree and the
// display store loads the entry. Driven through the page's own stores (the test-stores event).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/json.h"
#include "shell/loopback_origin.h"
#include "shell/probe_client.h"

namespace quvo::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;
using namespace std::chrono_literals;

// The page's stores, and the tree the tabs are restored against (project 3, folder 7).
std::string stores_and_tree(const std::string& port) {
  // The loopback origin's port is known only at run time, so the addresses are spliced into the
  // script between raw string pieces.
  const std::string origin = "http://127.0.0.1:" + port;
  // Both runs put this text in front of their own script, so stores, tree, TabStore and
  // ResponseDisplay are in scope there. The page hands over its stores by calling the resolve
  // function passed as the event's detail. Waiting for loading() comes first, so that a later
  // getEntry does not look before the stored entries are in.
  return R"js(
    const stores = await new Promise((resolve) =>
      window.dispatchEvent(new CustomEvent('quvo-test-tab-stores', { detail: resolve })));
    await stores.ResponseDisplay.loading();
    const tree = { id: 5, name: 'W', slug: 'w', environments: [], projects: [{ id: 3, name: 'P',
      color: null, environments: [], folders: [{ id: 7, name: 'F', children: [], requests: [
        { id: 41, name: 'Ping', method: 'GET', url: ')js" +
         origin + R"js(/ping', order: 1, examples: [] },
        { id: 42, name: 'Echo', method: 'POST', url: ')js" +
         origin + R"js(/echo', order: 2,
          examples: [{ id: 420, name: 'Pong', url: '', response: '{"a":1}' }] }] }] }] };
    const { TabStore, ResponseDisplay } = stores;
  )js";
}

// Two processes run one after the other on the same data folder. The second sends nothing, so the
// response it shows can only come from what the first one kept.
TEST(TabsAcrossARestart, TabsAndTheLastResponseComeBack) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/shell/harness.sh";
  LoopbackOrigin origin;
  ASSERT_FALSE(origin.port.empty());
  const fs::path data_home = make_temp_dir();
  // One origin outlives both runs, so the tree given to the restore carries the same ids and
  // addresses as the one given to the save.
  const std::string prelude = stores_and_tree(origin.port);
  {
    // The block ends the first probe's life before the second opens the same folder.
    Probe first(data_home);
    first.start();
    ASSERT_TRUE(settles_on_sign_in(first));
    // Opens a request tab and an example tab, sends request 41, files the answer under the first
    // tab's key and saves the tabs for workspace 5, project 3. The store is then asked up to 100
    // times, 50 ms apart, so a write has about five seconds to show before stored stays null.
    const Json sent = first.js(prelude + R"js(
      TabStore.getState().addTab({ id: 'req-41', title: 'Ping', requestId: 41, folderId: 7 });
      TabStore.getState().addTab({ id: 'ex-420', title: 'Pong', requestId: 42, exampleId: 420, folderId: 7 });
      TabStore.getState().setActiveTab('req-41');
      const tab = TabStore.getState().tabs[0];
      const response = await stores.sendViaTransport(
        { method: 'GET', url: tree.projects[0].folders[0].requests[0].url, headers: {}, body: '' });
      const key = stores.responseDisplayKey(tab);
      ResponseDisplay.getState().setEntry(key, { response });
      const now = TabStore.getState();
      stores.saveProjectTabs(5, 3, now.tabs, now.activeTabId, tree);
      // The native store holds the entry once its write has answered.
      let stored = null;
      for (let i = 0; i < 100 && !stored; i++) {
        stored = await window.__QUVO__.invoke('get_response_display_cmd', { key });
        if (!stored) await new Promise((r) => setTimeout(r, 50));
      }
      return { key, status: response.status, stored };
    )js");
    // The key follows from the tab's requestId 41, and the second run looks the entry up by this
    // literal.
    EXPECT_EQ(sent["key"], "request:41") << sent;
    EXPECT_EQ(sent["status"], 200) << sent;
    ASSERT_TRUE(sent["stored"].is_object()) << "the display entry never reached the native store";
    EXPECT_EQ(sent["stored"]["response"]["status"], 200);
    // The clean exit is awaited, so the restart begins only after the first process has ended.
    first.call({{"exit", 0}});
    EXPECT_EQ(first.child().wait(20s), 0);
  }

  Probe second(data_home);
  second.start();
  ASSERT_TRUE(settles_on_sign_in(second));
  const Json back = second.js(prelude + R"js(
    const restored = stores.restoreProjectTabs(tree, stores.readProjectTabs(5, 3));
    TabStore.getState().replaceTabs(restored.tabs, restored.activeTabId);
    const now = TabStore.getState();
    return {
      tabs: now.tabs.map((t) => ({ id: t.id, title: t.title, hidden: t.isHidden === true,
                                   method: t.request ? t.request.method : null })),
      active: now.activeTabId,
      entry: ResponseDisplay.getState().getEntry('request:41') ?? null,
    };
  )js");
  // Two tabs were opened but three are expected: the example belongs to request 42, which comes
  // back as a hidden parent tab. The example tab's POST is that request's method too. The order
  // counts, as JSON arrays compare element by element.
  const Json expected_tabs = Json::parse(R"([
    {"id": "req-41", "title": "Ping", "hidden": false, "method": "GET"},
    {"id": "ex-420", "title": "Pong", "hidden": false, "method": "POST"},
    {"id": "parent-42", "title": "Echo", "hidden": true, "method": "POST"}])");
  EXPECT_EQ(back["tabs"], expected_tabs) << back;
  EXPECT_EQ(back["active"], "req-41");
  ASSERT_TRUE(back["entry"].is_object()) << "the display entry did not come back: " << back;
  EXPECT_EQ(back["entry"]["response"]["status"], 200);
  // Kept in store form: JSON re-indented by two spaces.
  EXPECT_EQ(back["entry"]["response"]["body"], "{\n  \"hello\": \"page\"\n}");
  second.call({{"exit", 0}});
  EXPECT_EQ(second.child().wait(20s), 0);
  fs::remove_all(data_home);
}

}  // namespace
}  // namespace quvo::testing
