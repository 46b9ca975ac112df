// The bridge through the real web view under Xvfb: commands, channels, events, the capability
// and the plugins, called from the page exactly as the interface calls them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/loopback_origin.h"
#include "shell/probe_client.h"

namespace quvo::testing {
namespace {

namespace fs = std::filesystem;
using core::Json;
using namespace std::chrono_literals;

// The script that page() puts before each body. It gives the body call(), which answers { ok } or
// { err } instead of throwing, so that refusals can be compared like any other value.
const std::string& k_call = k_page_call;

// A file that cannot be opened reads as an empty string, which lets a test poll for a file that
// another process has yet to write.
std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A home, a private temporary directory, a data directory and a place outside all of them.
class Bridge : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no probe is started without a
  // display.
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through tests/shell/run-under-xvfb.sh";
    // Made canonical so that the paths the tests expect still match if the temporary directory
    // itself lies behind a symbolic link.
    root_ = fs::canonical(make_temp_dir());
    // The four directories are siblings, so "../outside" leads from home to a place no scope
    // covers. The runtime directory is then closed to other users, as the XDG base directory
    // specification demands.
    for (const char* d : {"home", "run", "data", "outside"}) fs::create_directories(root_ / d);
    ::chmod((root_ / "run").c_str(), 0700);
  }
  void TearDown() override { remove_temp_dir(root_); }

  // Points the home, data, runtime and configuration directories of the probe into root_, so that
  // a test neither reads nor changes those of the user who runs it.
  std::map<std::string, std::string> env() const {
    return {{"HOME", (root_ / "home").string()},
            {"XDG_DATA_HOME", (root_ / "data").string()},
            {"XDG_RUNTIME_DIR", (root_ / "run").string()},
            {"XDG_CONFIG_HOME", (root_ / "home/.config").string()}};
  }
  // The body may await and return; what it returns comes back as JSON, so undefined members are
  // simply absent.
  Json page(Probe& probe, const std::string& body) { return probe.js(k_call + body); }

  fs::path root_;
};

// One call for each way a command name can go: to a native command, to a plugin, or to a refusal.
// The arguments are tried missing, of a wrong type and not an object at all.
TEST_F(Bridge, CommandsReachTheDispatcherThePluginsOrANotFoundMessage) {
  Probe probe(env());
  probe.start();
  const Json r = page(probe, R"js(
    return {
      shell: window.__QUVO_SHELL__,
      echo: await call('test_echo', { a: [1, 'x'], b: null }),
      noArgs: await call('test_echo'),
      unknownNative: await call('get_request_logz', {}),
      unknownPlugin: await call('plugin:menu|new', {}),
      refusedUnknown: await call('plugin:fs|format_disk', {}),
      version: await call('plugin:app|version'),
      name: await call('plugin:app|name'),
      dirname: await call('plugin:path|dirname', { path: '/a/b/c.json' }),
      badArg: await call('plugin:path|dirname', { path: 7 }),
      missingArg: await call('plugin:fs|read_text_file', {}),
      badArgs: await call('test_echo', 5),
    };
  )js");
  EXPECT_EQ(r["shell"], true);
  EXPECT_EQ(r["echo"]["ok"], Json({{"a", {1, "x"}}, {"b", nullptr}}));
  // A call without arguments reaches the command as an empty object, not as null.
  EXPECT_EQ(r["noArgs"]["ok"], Json::object());
  EXPECT_EQ(r["unknownNative"]["err"], "command get_request_logz not found");
  // A plugin that does not exist is "not found", like an unknown native command. An unknown
  // command of a plugin that does exist, as fs here, is stopped by the capability before anyone
  // looks for it, hence the other text below.
  EXPECT_EQ(r["unknownPlugin"]["err"], "command plugin:menu|new not found");
  EXPECT_EQ(r["refusedUnknown"]["err"], "fs.format_disk not allowed by ACL");
  EXPECT_EQ(r["version"]["ok"], "1.0.5");
  EXPECT_EQ(r["name"]["ok"], "quvo");
  EXPECT_EQ(r["dirname"]["ok"], "/a/b");
  // Only the name of the argument is looked for, so the rest of the wording may change without
  // breaking this test.
  EXPECT_NE(r["badArg"]["err"].get<std::string>().find("`path`"), std::string::npos) << r;
  EXPECT_NE(r["missingArg"]["err"].get<std::string>().find("`path`"), std::string::npos) << r;
  EXPECT_NE(r["badArgs"]["err"].get<std::string>().find("must be an object"), std::string::npos);
}

TEST_F(Bridge, ChannelMessagesArriveInOrderBeforeTheAnswer) {
  Probe probe(env());
  probe.start();
  // Three calls run at the same time and push into one array, each entry marked with the number of
  // its run. The answer of a call is pushed as "done" and the count, so its place among the
  // messages shows whether it overtook any.
  const Json r = page(probe, R"js(
    const got = [];
    const runs = [];
    for (let i = 0; i < 3; i++) {
      const channel = new window.__QUVO__.Channel((m) => got.push(i + ':' + m.n));
      runs.push(window.__QUVO__.invoke('test_channel', { count: 200, onEvent: channel })
                  .then((n) => got.push(i + ':done' + n)));
    }
    await Promise.all(runs);
    const notChannel = await call('test_channel', { onEvent: { __quvoChannel: 'x' } });
    return { got, notChannel, json: JSON.stringify(new window.__QUVO__.Channel(() => {})) };
  )js");
  ASSERT_TRUE(r["got"].is_array());
  for (int run = 0; run < 3; ++run) {
    std::vector<std::string> mine;
    for (const Json& g : r["got"]) {
      // Finding the prefix at position 0 means the entry starts with it. Runs may interleave
      // freely; only the order within one run is fixed, and picking out its entries keeps that
      // order.
      if (g.get<std::string>().rfind(std::to_string(run) + ":", 0) == 0) mine.push_back(g);
    }
    // 200 messages and the answer. Fatal, because the loop below indexes up to 199.
    ASSERT_EQ(mine.size(), 201u) << run;
    for (int i = 0; i < 200; ++i) EXPECT_EQ(mine[i], std::to_string(run) + ":" + std::to_string(i));
    // The answer must come last: a page that has it may take the channel as finished.
    EXPECT_EQ(mine.back(), std::to_string(run) + ":done200");
  }
  // An object that has the marker key but no proper channel id is refused by the command, not
  // ignored.
  EXPECT_EQ(r["notChannel"]["err"], "test_channel: onEvent is not a channel");
  // A channel crosses the bridge as an object with this key, which is what tells it from ordinary
  // arguments.
  EXPECT_NE(r["json"].get<std::string>().find("{\"__quvoChannel\":"), std::string::npos);
}

TEST_F(Bridge, LargeAnswersArriveWholeEachToItsOwnCall) {
  // The texts hold characters of one to four bytes in UTF-8, and others that JSON, JavaScript or
  // HTML treat specially, so an error in escaping, cutting or decoding changes the result.
  Probe probe(env());
  probe.start();
  // Answers of several megabytes take another road to the page than small ones; every kind of
  // character must survive it, and answers read at the same time must not be swapped.
  const Json r = page(probe, R"js(
    const piece = 'a\u00e9\u4e2d\ud83d\ude00"\\\n\u2028</script>';
    // the third is packed in more than one piece, cut inside an emoji
    const texts = [piece.repeat(150000) + 'one', piece.repeat(160000) + 'two',
                   'a' + '\ud83d\ude00'.repeat(2500000) + 'three'];
    const answers = await Promise.all(texts.map((t) => call('test_echo', { t, n: [1, null] })));
    // The longest text is taken out of the answer and put back: nested, under an odd key, or
    // there is none.
    const big = texts[0];
    const shapes = [
      { list: [1, { deep: big }, 'after'], tail: 'x' },
      JSON.parse('{"__proto__":' + JSON.stringify(big) + ',"b":2}'),
      { numbers: Array.from({ length: 300000 }, (_, i) => i) },
    ];
    const shaped = await Promise.all(shapes.map((v) => call('test_echo', v)));
    const gone = await fetch('quvo://localhost/.answer/' + 'f'.repeat(64));
    return {
      same: answers.map((a, i) => a.ok && a.ok.t === texts[i] && JSON.stringify(a.ok.n) === '[1,null]'),
      shapes: shaped.map((a, i) => !!a.ok && JSON.stringify(a.ok) === JSON.stringify(shapes[i]) &&
                                   Object.keys(a.ok).join() === Object.keys(shapes[i]).join()),
      sizes: texts.map((t) => t.length),
      small: await call('test_echo', { x: 1 }),
      goneStatus: gone.status,
    };
  )js");
  // Each answer is compared with the text of its own call, and the small value beside the text
  // must survive too. The endings "one", "two" and "three" keep the texts apart.
  EXPECT_EQ(r["same"], Json::parse("[true, true, true]"));
  // The keys are compared in order as well. "__proto__" is built with JSON.parse because in an
  // object literal it would set the prototype instead of making a key.
  EXPECT_EQ(r["shapes"], Json::parse("[true, true, true]"));
  // Counted in UTF-16 units: the piece has 18, so the first text has 18 * 150000 + 3 = 2700003.
  // This makes sure that the test really covers large answers.
  EXPECT_GT(r["sizes"][0].get<int>(), 2'000'000);
  EXPECT_EQ(r["small"]["ok"], Json::parse(R"({"x":1})"));
  EXPECT_EQ(r["goneStatus"], 404) << "an unknown answer must not fall back to the interface";
}

TEST_F(Bridge, AReloadedPageGetsNothingOfTheOldPagesCalls) {
  // The first call is left running on purpose: the page returns the channel's id without waiting
  // for it, and the reload comes in between.
  Probe probe(env());
  probe.start();
  // Ids restart with each page, so the new page takes channels up to the old call's id: a
  // late message of the old page's call would land in one of them.
  const Json id = page(probe, R"js(
    const channel = new window.__QUVO__.Channel(() => {});
    window.__QUVO__.invoke('test_channel', { count: 3, delayMs: 800, onEvent: channel });
    return channel.id;
  )js");
  probe.js("location.reload(); return 1;");
  // The next script must run in the new page, so the load has to be seen first.
  ASSERT_TRUE(probe.event("load"));
  // The old id is written into the new script, since nothing in the old page survives the reload.
  // The loop makes channels until one has that id, and the wait of 1500 ms goes past the 800 ms
  // delay of the old call.
  const Json r = page(probe, "const oldId = " + id.dump() + ";" + R"js(
    const got = [];
    let channel;
    do channel = new window.__QUVO__.Channel((m) => got.push(m));
    while (channel.id < oldId);
    await new Promise((r) => setTimeout(r, 1500));
    return { id: channel.id, got };
  )js");
  // Equal ids show that the numbering did restart. Otherwise the loop would have stopped at a
  // different id, and an empty list would prove nothing.
  EXPECT_EQ(r["id"], id);
  EXPECT_EQ(r["got"], Json::array()) << "a message of the old page's call arrived";
}

TEST_F(Bridge, DeeplyNestedMessagesAreRefusedWithAClearError) {
  Probe probe(env());
  probe.start();
  // 200 levels and the few that the message adds around them stay below the limit of 256; 1000 are
  // above it. The last one goes to the handler directly, without call(), as text that is only
  // brackets.
  const Json r = page(probe, R"js(
    const deep = (n) => { let v = 1; for (let i = 0; i < n; i++) v = { a: v }; return v; };
    const handler = window.webkit.messageHandlers.quvo;
    const raw = async (text) => {
      try { return { ok: JSON.parse(await handler.postMessage(text)) }; }
      catch (e) { return { err: String(e) }; }
    };
    return {
      fits: (await call('test_echo', { v: deep(200) })).ok !== undefined,
      deep: await call('test_echo', { v: deep(1000) }),
      store: await call('set_response_display_cmd', { key: 'k', entry: deep(1000) }),
      raw: await raw('['.repeat(150000) + ']'.repeat(150000)),
      after: await call('test_echo', { still: 'here' }),
    };
  )js");
  // One text for all three, whatever command was meant: the message is refused as a whole, before
  // its command is run.
  const std::string refused = "malformed bridge message: JSON nested deeper than 256 levels";
  EXPECT_EQ(r["fits"], true) << r;
  EXPECT_EQ(r["deep"]["err"], refused) << r;
  EXPECT_EQ(r["store"]["err"], refused) << r;
  // The handler does not throw here. It replies in the usual way with a JSON object that has an
  // error member, hence "ok" and then "error".
  EXPECT_EQ(r["raw"]["ok"]["error"], refused) << r;
  // A refused message must not take the bridge down with it, so an ordinary call still has to be
  // answered.
  EXPECT_EQ(r["after"]["ok"], Json({{"still", "here"}})) << r;
}

TEST_F(Bridge, PluginArgumentsOfAWrongTypeAreRefusedLikeNativeOnes) {
  Probe probe(env());
  probe.start();
  // Each call has exactly one argument of a wrong type. All must be refused before they act: in
  // particular exit must not end the process, and the two dialog calls must not open anything.
  const Json r = page(probe, R"js(
    return {
      join: await call('plugin:path|join', { paths: ['a', 1] }),
      title: await call('plugin:window|title', { label: 5 }),
      listen: await call('plugin:event|listen', { event: 'x', handler: 'h' }),
      exit: await call('plugin:process|exit', { code: '0' }),
      message: await call('plugin:dialog|message', { message: 'm', kind: 5 }),
      open: await call('plugin:dialog|open', { multiple: 'yes' }),
      titleOk: await call('plugin:window|title', {}),
    };
  )js");
  // The text names the command without its plugin: `join`, not plugin:path|join.
  EXPECT_EQ(r["join"]["err"],
            "invalid args `paths` for command `join`: invalid type: number, "
            "expected a list of strings")
      << r;
  EXPECT_EQ(r["title"]["err"],
            "invalid args `label` for command `title`: invalid type: number, "
            "expected a string or null")
      << r;
  EXPECT_EQ(r["listen"]["err"],
            "invalid args `handler` for command `listen`: invalid type: "
            "string, expected an integer of 0 or more")
      << r;
  EXPECT_EQ(r["exit"]["err"],
            "invalid args `code` for command `exit`: invalid type: string, "
            "expected an integer")
      << r;
  EXPECT_EQ(r["message"]["err"],
            "invalid args `kind` for command `message`: invalid type: "
            "number, expected a string or null")
      << r;
  EXPECT_EQ(r["open"]["err"],
            "invalid args `multiple` for command `open`: invalid type: "
            "string, expected a boolean or null")
      << r;
  // The label may be left out, as "a string or null" says, so the empty object is accepted.
  EXPECT_TRUE(r["titleOk"].contains("ok")) << r;
}

TEST_F(Bridge, TheCapabilityRefusesWhatItDoesNotGrant) {
  Probe probe(env());
  probe.start();
  // Three kinds of refusal: commands that are not granted at all, granted commands with a URL of a
  // scheme that is not, and a secret whose name is not on the list. The answers are compared by
  // position, so a new call belongs at the end or moves the indexes below.
  const Json r = page(probe, R"js(
    return [
      await call('plugin:window|destroy', { label: 'main' }),
      await call('plugin:window|set_focusable', { label: 'main', value: false }),
      await call('plugin:window|hide', {}),
      await call('plugin:fs|remove', { path: '/tmp/x' }),
      await call('plugin:shell|execute', { program: 'sh' }),
      await call('plugin:opener|open_url', { url: 'file:///etc/passwd' }),
      await call('plugin:opener|open_url', { url: 'ftp://example.test/' }),
      await call('plugin:shell|open', { url: 'javascript:alert(1)' }),
      await call('plugin:secrets|get', { name: 'other' }),
    ];
  )js");
  // Fatal, because the checks below index into the list.
  ASSERT_EQ(r.size(), 9u) << r;
  EXPECT_EQ(r[0]["err"], "window.destroy not allowed by ACL");
  EXPECT_EQ(r[1]["err"], "window.set_focusable not allowed by ACL");
  EXPECT_EQ(r[2]["err"], "window.hide not allowed by ACL");
  EXPECT_EQ(r[3]["err"], "fs.remove not allowed by ACL");
  EXPECT_EQ(r[4]["err"], "shell.execute not allowed by ACL");
  // The file, ftp and javascript URLs: the commands themselves are granted, and it is the argument
  // that is refused.
  for (int i = 5; i < 8; ++i)
    EXPECT_NE(r[i]["err"].get<std::string>().find("is not allowed"), std::string::npos) << r[i];
  EXPECT_NE(r[8]["err"].get<std::string>().find("unknown secret name"), std::string::npos);

  // The granted counterparts, so that the refusals above cannot come from commands that refuse
  // everything. The last address also carries an attach parameter, which must not reach the mail
  // program.
  page(probe, R"js(
    await call('plugin:opener|open_url', { url: 'https://example.test/docs' });
    await call('plugin:shell|open', { url: 'mailto:someone@example.test' });
    await call('plugin:opener|open_url', { url: 'mailto:a@b.test?attach=/etc/passwd&subject=x' });
    return 1;
  )js");
  // The third URL loses attach=/etc/passwd and keeps subject=x; the other two pass unchanged.
  EXPECT_EQ(probe.uris("open-external", 3),
            (std::vector<Json>{"https://example.test/docs", "mailto:someone@example.test",
                               "mailto:a@b.test?subject=x"}));
  // Nothing is left once those three are taken, so none of the refused URLs was handed on.
  EXPECT_EQ(probe.count("open-external"), 0u);
}

TEST_F(Bridge, FramesAndForgedMessagesReachNothing) {
  Probe probe(env());
  probe.start();
  // Chosen in a save dialog just below, so writing to this path is granted. Only the token then
  // stands between a forged message and the file.
  const fs::path marker = root_ / "home/forged.json";
  probe.call({{"dialog", {marker.string()}}});
  page(probe, "return await call('plugin:dialog|save', {});");
  // Two messages go to the handler from the page itself, one with a made-up token and one with
  // none. Then three frames are tried. The first two report by postMessage what they can see; the
  // third has the program's own origin, so the page can look into it directly.
  const Json r = page(probe, R"js(
    const forged = (token) => JSON.stringify({ token, command: 'plugin:fs|write_text_file',
      args: { path: ')js" + marker.string() +
                                 R"js(', contents: 'forged' } });
    const own = await window.webkit.messageHandlers.quvo.postMessage(forged('0'.repeat(64)));
    const none = await window.webkit.messageHandlers.quvo.postMessage(JSON.stringify({
      command: 'test_echo', args: {} }));
    // Frames: a sandboxed preview, an opaque data: page and the app's own page in a frame.
    const frameScript = `
      <script>
        (async () => {
          const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quvo;
          const out = { bridge: typeof window.__QUVO__, shell: window.__QUVO_SHELL__ === true };
          if (h) {
            try {
              out.reply = await h.postMessage(JSON.stringify({ token: 'guess', command: 'test_echo',
                                                               args: {} }));
            } catch (e) { out.reply = 'threw ' + e; }
          }
          parent.postMessage(out, '*');
        })();
      <\/script>`;
    const results = [];
    const got = new Promise((resolve) => {
      window.addEventListener('message', (e) => { results.push(e.data); if (results.length === 2) resolve(); });
    });
    const sandboxed = document.createElement('iframe');
    sandboxed.setAttribute('sandbox', 'allow-scripts');
    sandboxed.srcdoc = frameScript;
    document.body.appendChild(sandboxed);
    const data = document.createElement('iframe');
    data.src = 'data:text/html,' + encodeURIComponent(frameScript);
    document.body.appendChild(data);
    await Promise.race([got, new Promise((r) => setTimeout(r, 5000))]);
    const app = document.createElement('iframe');
    app.src = '/index.html?framed';
    document.body.appendChild(app);
    await new Promise((r) => app.addEventListener('load', r));
    return { own, none, results, framedBridge: typeof app.contentWindow.__QUVO__ };
  )js");
  // The handler answers such a message with a text instead of leaving the promise open.
  EXPECT_NE(r["own"].get<std::string>().find("without its token"), std::string::npos) << r;
  EXPECT_NE(r["none"].get<std::string>().find("without its token"), std::string::npos) << r;
  // Both frames must have reported. If one stays silent, the wait ends after five seconds and the
  // count fails here, instead of the loop passing over an empty list.
  ASSERT_EQ(r["results"].size(), 2u) << r;
  for (const Json& f : r["results"]) {
    EXPECT_EQ(f["bridge"], "undefined") << f;
    EXPECT_EQ(f["shell"], false) << f;
    // A frame may have no handler at all, and then there is no reply to check. If it has one, the
    // reply must be a refusal.
    if (f.contains("reply")) {
      EXPECT_NE(f["reply"].get<std::string>().find("refused"), std::string::npos) << f;
    }
  }
  // Even the program's own page gets no bridge when it is loaded in a frame.
  EXPECT_EQ(r["framedBridge"], "undefined");
  EXPECT_FALSE(fs::exists(marker)) << "a forged write went through";
}

TEST_F(Bridge, TextFilesOnlyWithinScopeAndWhereASaveDialogPointed) {
  const fs::path home = root_ / "home";
  // A link inside home that leads out of it: its path looks as if it were in scope, but the files
  // behind it are not.
  fs::create_symlink(root_ / "outside", home / "link-out");
  std::ofstream(root_ / "outside/secret.txt") << "outside";
  std::ofstream(root_ / "run/tmp-note.txt") << "temporary";
  Probe probe(env());
  probe.start();
  // Prepares the answer of the next dialog, then has the page open a save dialog and write. Chosen
  // and written paths are given separately, so a test can write somewhere other than where the
  // dialog pointed. The text is not pure ASCII, which checks the encoding on the way to the disk.
  auto save_then_write = [&](const fs::path& chosen, const fs::path& written) {
    probe.call({{"dialog", {chosen.string()}}});
    return page(probe,
                "const chosen = await call('plugin:dialog|save', { defaultPath: 'x.json', "
                "filters: [{ name: 'JSON', extensions: ['json'] }] });"
                "return { chosen, write: await call('plugin:fs|write_text_file', "
                "{ path: '" +
                    written.string() + "', contents: 'ünïcode {\"a\":1}' }) };");
  };
  // Chosen in the dialog, inside home: written, and the dialog saw the name and filters.
  Json r = save_then_write(home / "export.json", home / "export.json");
  EXPECT_EQ(r["chosen"]["ok"], (home / "export.json").string());
  // A write has nothing to return, so success is null under "ok"; a refusal would have no "ok" at
  // all.
  EXPECT_TRUE(r["write"]["ok"].is_null()) << r;
  EXPECT_EQ(read_file(home / "export.json"), "ünïcode {\"a\":1}");
  // The event carries the arguments the dialog was opened with.
  const auto dialog = probe.event("dialog");
  ASSERT_TRUE(dialog);
  EXPECT_EQ((*dialog)["kind"], "save");
  EXPECT_EQ((*dialog)["args"]["defaultPath"], "x.json");

  // A write needs both a path chosen in a dialog and a place within the write scopes. The first
  // case lacks the choice; in the others the dialog did choose the path, and the place alone must
  // refuse it.
  struct Case {
    fs::path chosen, written;
    const char* why;
  } refused[] = {
      {home / "a.json", home / "b.json", "not the chosen file"},
      {root_ / "outside/a.json", root_ / "outside/a.json", "outside the scopes"},
      {home / "../outside/b.json", home / "../outside/b.json", "through .."},
      {home / "link-out/c.json", home / "link-out/c.json", "through a symbolic link"},
      {root_ / "run/d.json", root_ / "run/d.json", "the temporary directory is read only"},
  };
  for (const Case& c : refused) {
    r = save_then_write(c.chosen, c.written);
    EXPECT_TRUE(r["write"].contains("err")) << c.why << ": " << r;
    EXPECT_NE(r["write"]["err"].get<std::string>().find("forbidden path"), std::string::npos) << r;
  }
  // The error text alone would not prove that nothing was written, so the disk is checked at the
  // places where the paths really lead: link-out/c.json, for one, would have appeared as
  // outside/c.json.
  EXPECT_FALSE(fs::exists(home / "b.json"));
  EXPECT_FALSE(fs::exists(root_ / "outside/a.json"));
  EXPECT_FALSE(fs::exists(root_ / "outside/b.json"));
  EXPECT_FALSE(fs::exists(root_ / "outside/c.json"));
  EXPECT_FALSE(fs::exists(root_ / "run/d.json"));

  // Reads: within the read scopes (the temporary directory too), outside only when opened.
  const std::string secret = (root_ / "outside/secret.txt").string();
  // The same outside file is tried directly and through the link in home, before any dialog has
  // named it.
  r = page(probe, "return { tmp: await call('plugin:fs|read_text_file', { path: '" +
                      (root_ / "run/tmp-note.txt").string() +
                      "' }), outside: await "
                      "call('plugin:fs|read_text_file', { path: '" +
                      secret +
                      "' }), viaLink: "
                      "await call('plugin:fs|read_text_file', { path: '" +
                      (home / "link-out/secret.txt").string() + "' }) };");
  EXPECT_EQ(r["tmp"]["ok"], "temporary");
  EXPECT_TRUE(r["outside"].contains("err")) << r;
  EXPECT_TRUE(r["viaLink"].contains("err")) << r;
  // From here on the dialog answers with the outside file. An open dialog for several files
  // returns a list, even for one.
  probe.call({{"dialog", {Json::array({secret})}}});
  r = page(probe,
           "const opened = await call('plugin:dialog|open', { multiple: true });"
           "return { opened, read: await call('plugin:fs|read_text_file', { path: '" +
               secret + "' }) };");
  EXPECT_EQ(r["opened"]["ok"], Json::array({secret}));
  // The same call was refused above. Opening the file in the dialog is what made it readable,
  // although it lies outside the scopes.
  EXPECT_EQ(r["read"]["ok"], "outside");
}

// Paths that would reach another file if cut at a NUL or checked as they were given, a FIFO
// that would hold the reader, and a value of 40 MiB: nothing outside is read or written, and
// the bridge goes on answering.
TEST_F(Bridge, HostileFileArgumentsAndHugeValuesLeaveTheBridgeAnswering) {
  const fs::path home = root_ / "home";
  std::ofstream(home / "note.txt") << "home note";
  std::ofstream(root_ / "outside/secret.txt") << "outside secret";
  // Opening a FIFO to read waits until someone opens it to write, and nobody does here, so a plain
  // read would never return.
  ASSERT_EQ(::mkfifo((home / "pipe").c_str(), 0600), 0);
  Probe probe(env());
  probe.start();
  // Makes chosen.json a granted target, so that the writes below are not refused merely because no
  // dialog came first.
  probe.call({{"dialog", {(home / "chosen.json").string()}}});
  page(probe, "return await call('plugin:dialog|save', {});");
  const auto path = [](const fs::path& p, const std::string& tail = "") {
    return Json(p.string()).dump() + " + " + Json(tail).dump();
  };
  // Given by count, because a literal "\0" would make an empty string.
  const std::string nul(1, '\0');
  // The path means two files, depending on who reads it. Cut at the NUL, home/note.txt stays as it
  // is; resolved as text, the first ".." drops "note.txt" with its NUL, the second drops home, and
  // outside/secret.txt remains.
  const std::string back_out = nul + "/../../outside/secret.txt";
  // The reverse: outside/evil.json followed by this resolves to home/chosen.json, which is
  // granted, while a system call that stops at the NUL would open outside/evil.json.
  const std::string back_in = nul + "/../../home/chosen.json";
  const std::string cases[] = {
      "call('plugin:fs|read_text_file', { path: " + path(home / "pipe") + " })",
      "call('plugin:fs|read_text_file', { path: " + path(home / "note.txt", back_out) + " })",
      "call('plugin:fs|read_text_file', { path: " + path(root_ / "outside/secret.txt", nul) + " })",
      "call('plugin:fs|read_text_file', { path: " +
          path(root_ / "outside/secret.txt", nul + "/../../home/note.txt") + " })",
      "call('plugin:fs|write_text_file', { path: " + path(home / "chosen.json", nul + "x") +
          ", contents: 'forged' })",
      "call('plugin:fs|write_text_file', { path: " + path(root_ / "outside/evil.json", back_in) +
          ", contents: 'forged' })",
      "call('plugin:fs|write_text_file', { path: " + path(home / "chosen.json", back_out) +
          ", contents: 'forged' })",
  };
  // Either kind of answer will do. What counts is that one arrives and that it does not hold the
  // text of the outside file.
  for (const std::string& c : cases) {
    const Json r = page(probe, "return await " + c + ";");
    EXPECT_TRUE(r.contains("ok") || r.contains("err")) << c << ": " << r;
    EXPECT_EQ(r.dump().find("outside secret"), std::string::npos) << c << ": " << r;
  }
  // The loop would take any answer for the FIFO; here it has to be an error.
  const Json fifo =
      page(probe,
           "return await call('plugin:fs|read_text_file', { path: " + path(home / "pipe") + " });");
  EXPECT_TRUE(fifo.contains("err")) << fifo;
  // What the writes did is judged on the disk: the outside file was not created, and the existing
  // one is unchanged.
  EXPECT_FALSE(fs::exists(root_ / "outside/evil.json"));
  EXPECT_EQ(read_file(root_ / "outside/secret.txt"), "outside secret");

  const Json big = page(probe, R"js(
    const echoed = await call('test_echo', { v: 'x'.repeat(40 << 20) });
    return { length: echoed.ok ? echoed.ok.v.length : echoed.err,
             after: await call('test_echo', { n: 1 }) };
  )js");
  // 40 << 20 is 41943040 characters. On failure the page returns the error in place of the length,
  // and the message is cut to 200 characters to keep the log readable.
  EXPECT_EQ(big["length"], 40 << 20) << big.dump().substr(0, 200);
  EXPECT_EQ(big["after"]["ok"], Json({{"n", 1}}));
}

TEST_F(Bridge, EventsBothWaysAndAFileDropDeliversReadablePaths) {
  // Outside every scope, so it can be read below only because it was dropped on the window.
  std::ofstream(root_ / "outside/dropped.json") << "{\"dropped\":true}";
  Probe probe(env());
  probe.start();
  // The listeners keep what they hear in the window object, where later scripts find it. __stop is
  // the function that ends the first one.
  page(probe, R"js(
    window.__seen = [];
    window.__stop = await window.__QUVO__.listen('quvo://drag-drop', (e) => window.__seen.push(e.payload));
    window.__pings = [];
    await window.__QUVO__.listen('test-ping', (e) => window.__pings.push(e));
    await window.__QUVO__.emit('page-said', { hello: 1 });
    return 1;
  )js");
  const auto said = probe.event("page-event");
  ASSERT_TRUE(said);
  EXPECT_EQ((*said)["name"], "page-said");
  EXPECT_EQ((*said)["payload"], Json({{"hello", 1}}));

  // The other direction: the program emits and the page hears it.
  probe.call({{"emit", "test-ping"}, {"payload", {{"n", 7}}}});
  const std::string uri = "file://" + (root_ / "outside/dropped.json").string();
  // The second URI is not a file, so it must not appear among the paths of the event.
  probe.call({{"drag", "enter"}, {"uris", {uri, "https://example.test/not-a-file"}}});
  probe.call({{"drag", "over"}, {"uris", {uri}}});
  probe.call({{"drag", "drop"}, {"uris", {uri}}});
  // Nothing answers a drag, so the events get a moment to reach the page.
  probe.settle(300ms);
  const Json r = page(probe,
                      "return { seen: window.__seen, pings: window.__pings, read: await "
                      "call('plugin:fs|read_text_file', { path: '" +
                          (root_ / "outside/dropped.json").string() + "' }) };");
  ASSERT_EQ(r["pings"].size(), 1u) << r;
  EXPECT_EQ(r["pings"][0]["event"], "test-ping");
  EXPECT_EQ(r["pings"][0]["payload"], Json({{"n", 7}}));
  ASSERT_EQ(r["seen"].size(), 3u) << r;
  const std::string path = (root_ / "outside/dropped.json").string();
  EXPECT_EQ(r["seen"][0],
            Json({{"type", "enter"}, {"paths", {path}}, {"position", {{"x", 10}, {"y", 20}}}}));
  EXPECT_EQ(r["seen"][1]["type"], "over");
  EXPECT_EQ(r["seen"][2]["type"], "drop");
  EXPECT_EQ(r["seen"][2]["paths"], Json::array({path}));
  // Reading outside is refused otherwise; the drop has granted this one file.
  EXPECT_EQ(r["read"]["ok"], "{\"dropped\":true}");

  // Unlistened, and after a reload, the page hears nothing more.
  page(probe, "window.__stop(); return 1;");
  probe.call({{"drag", "leave"}});
  probe.settle(300ms);
  // Still the three events from before: the leave came after the listener was removed.
  EXPECT_EQ(page(probe, "return window.__seen.length;"), 3);
}

TEST_F(Bridge, TheCloseRequestIsHeldByThePageThenTheProcessExits) {
  Probe probe(env());
  probe.start();
  // A page of the program's origin without the interface (whose close guard would answer the
  // request itself), so this listener alone watches every request.
  probe.js("location.href = 'quvo://localhost/logo.png'; return 1;");
  // The listener belongs to the new page, so the page has to be there before it is added.
  ASSERT_TRUE(probe.event("load"));
  // The listener counts the requests and tries to destroy the window, which is refused. The short
  // wait lets its registration reach the program before the first close.
  page(probe, R"js(
    window.__closes = 0;
    window.__QUVO__.listen('quvo://close-requested', async () => {
      window.__closes++;
      // What the interface does when it lets the window go: destroy (refused), then exit.
      window.__destroy = await call('plugin:window|destroy', { label: 'main' });
    });
    await new Promise((r) => setTimeout(r, 100));
    return 1;
  )js");
  probe.call({{"close", true}});  // the close button
  probe.settle(500ms);
  // The page can still answer, which already shows that the window was not closed.
  EXPECT_EQ(page(probe, "return window.__closes;"), 1);
  EXPECT_EQ(page(probe, "return window.__destroy;"),
            Json({{"err", "window.destroy not allowed by ACL"}}));
  probe.call({{"exit", nullptr}});  // an exit without a code: the same request
  probe.settle(500ms);
  EXPECT_EQ(page(probe, "return window.__closes;"), 2);
  // The page's own close command raises it too.
  page(probe, "await call('plugin:window|close', {}); return 1;");
  probe.settle(500ms);
  EXPECT_EQ(page(probe, "return window.__closes;"), 3);
  // Waiting for 0 ms only asks whether the process has ended.
  EXPECT_FALSE(probe.child().wait(0ms)) << "the page held the window";

  // Delayed, so that this script returns its answer before the process ends. An exit with a code
  // is not held by the listener, unlike the one without.
  page(probe, "setTimeout(() => call('plugin:process|exit', { code: 3 }), 100); return 1;");
  // The code given by the page must come out as the exit status of the process.
  EXPECT_EQ(probe.child().wait(20s), 3);
}

TEST_F(Bridge, WithoutAListenerTheWindowsCloseCommandEndsTheApplication) {
  // The page here is the usual one, and the test adds no listener of its own to it.
  Probe probe(env());
  probe.start();
  // Delayed for the same reason: the answer of this script has to leave before the window goes.
  page(probe, "setTimeout(() => call('plugin:window|close', {}), 100); return 1;");
  // With nobody to hold the request the process ends by itself, with the status of a normal exit.
  EXPECT_EQ(probe.child().wait(20s), 0);
}

// A session bus of its own with an unlocked keyring, and the probe inside it. A fresh keyring
// needs a password that is not empty to be created.
std::vector<std::string> in_keyring_session(const std::string& inner) {
  // The last element is $0 of the shell script, so exec replaces the shell with the probe, which
  // inherits the bus and the variables set by the eval. inner is put in front of exec and may be
  // empty; if it holds commands, it must end in a separator, or exec would become one of their
  // arguments.
  return {"/usr/bin/dbus-run-session",
          "--",
          "/bin/sh",
          "-c",
          "eval \"$(printf 'quvo-test' | gnome-keyring-daemon --unlock --components=secrets)\" "
          ">/dev/null; " +
              inner + " exec \"$0\"",
          QUVO_PROBE_BIN};
}

TEST_F(Bridge, SecretsRoundTripThroughTheKeyring) {
  Probe probe(in_keyring_session(""), env());
  probe.start();
  // The awaits in the object run one after another in the order written, so before, after and gone
  // see the keyring at three different moments.
  const Json r = page(probe, R"js(
    const get = () => call('plugin:secrets|get', { name: 'member-token' });
    return {
      before: await get(),
      set: await call('plugin:secrets|set', { name: 'member-token', value: 'tok-123 ü' }),
      after: await get(),
      other: await call('plugin:secrets|get', { name: 'custom-proxy-password' }),
      del: await call('plugin:secrets|delete', { name: 'member-token' }),
      gone: await get(),
      delAgain: await call('plugin:secrets|delete', { name: 'member-token' }),
      bad: await call('plugin:secrets|set', { name: 'api-key', value: 'x' }),
    };
  )js");
  // A secret that was never stored is null and not an error, so the page can tell it from a
  // keyring that failed.
  EXPECT_TRUE(r["before"]["ok"].is_null()) << r;
  EXPECT_TRUE(r["set"]["ok"].is_null()) << r;
  EXPECT_EQ(r["after"]["ok"], "tok-123 ü") << r;
  // The names are kept apart: storing one does not make another appear.
  EXPECT_TRUE(r["other"]["ok"].is_null()) << r;
  EXPECT_TRUE(r["del"]["ok"].is_null()) << r;
  EXPECT_TRUE(r["gone"]["ok"].is_null()) << r;
  // Deleting what is already gone succeeds, so a caller need not look first.
  EXPECT_TRUE(r["delAgain"]["ok"].is_null()) << r;
  // Refused by its name, although the keyring is open and would have room for it.
  EXPECT_NE(r["bad"]["err"].get<std::string>().find("unknown secret name"), std::string::npos);
}

TEST_F(Bridge, WithoutASecretServiceSecretsFailClearly) {
  auto e = env();
  // No socket exists at this path, so connecting to the bus fails and no service of the user's own
  // session can answer instead.
  e["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (root_ / "no-bus").string();
  Probe probe(e);
  probe.start();
  const Json r = page(probe, "return await call('plugin:secrets|get', { name: 'member-token' });");
  // A missing service must be an error: null would look like a secret that was never stored.
  EXPECT_NE(r["err"].get<std::string>().find("credential store (Secret Service) is not available"),
            std::string::npos)
      << r;
}

TEST_F(Bridge, RevealShowsTheItemThroughTheFileManagerElseOpensTheFolder) {
  const fs::path item = root_ / "home/Documents/export.json";
  // The path must exist, as the item to show is a real file within home.
  fs::create_directories(item.parent_path());
  std::ofstream(item) << "{}";
  const fs::path shown = root_ / "shown.txt";
  {
    // Starts the file manager of the test in the background on the same bus and waits until it has
    // written "ready", at most 50 times 0.1 s. Without the wait the probe could ask before the
    // service is there, and would open the folder instead.
    Probe probe(in_keyring_session("\"" + std::string(QUVO_FILE_MANAGER_BIN) + "\" > '" +
                                   shown.string() + "' & for i in $(seq 50); do grep -q ready '" +
                                   shown.string() + "' 2>/dev/null && break; sleep 0.1; done;"),
                env());
    probe.start();
    // The second path lies outside the scopes, so the refusal is checked while a file manager is
    // there to serve it.
    const Json r = page(probe, "return [await call('plugin:opener|reveal_item_in_dir', { path: '" +
                                   item.string() +
                                   "' }), await call('plugin:opener|"
                                   "reveal_item_in_dir', { path: '" +
                                   (root_ / "outside").string() + "' })];");
    EXPECT_TRUE(r[0]["ok"].is_null()) << r;
    EXPECT_NE(r[1]["err"].get<std::string>().find("forbidden path"), std::string::npos) << r;
    // Another process writes the file, maybe after the page has its answer, so it is read again
    // for up to five seconds.
    for (int i = 0; i < 50 && read_file(shown).find("export.json") == std::string::npos; ++i)
      probe.settle(100ms);
    EXPECT_NE(read_file(shown).find("file://" + item.string()), std::string::npos)
        << read_file(shown);
    // The item was shown by the file manager, so the folder must not have been opened as well.
    EXPECT_EQ(probe.count("launch"), 0u);
  }
  // No file manager on the bus: the folder is opened instead.
  Probe probe(in_keyring_session(""), env());
  // The first probe and its bus ended with the block above, so this session has no file manager on
  // it.
  probe.start();
  page(probe,
       "return await call('plugin:opener|reveal_item_in_dir', { path: '" + item.string() + "' });");
  const auto launched = probe.event("launch", 10s);
  ASSERT_TRUE(launched);
  // The folder is opened, not the file, which would have started a program for its type.
  EXPECT_EQ((*launched)["uri"], "file://" + item.parent_path().string());
}

}  // namespace
}  // namespace quvo::testing

namespace quvo::testing {
namespace {

TEST_F(Bridge, EveryNativeCommandRoundTripsFromThePage) {
  // A small HTTP server on this machine, so that the request needs no network. It is declared
  // before the probe and so outlives it.
  LoopbackOrigin origin;
  ASSERT_FALSE(origin.port.empty());
  Probe probe(env());
  probe.start();
  // The awaits run in the order written, and the later ones need it: get, touch and load find the
  // entry that set stored, and after looks for it once clear has run. The port is joined into the
  // script as text.
  const Json r =
      page(probe, R"js(
    const entry = { response: null, errorMessage: 'boom', failedRequest: { method: 'GET',
                    url: 'http://x.test/' }, cancelled: false };
    const out = {};
    out.user = await call('set_request_log_user_cmd', { userId: 'u1', userLabel: 'Ann' });
    out.send = await call('send_http_request', { requestId: 'r1', method: 'GET',
      url: 'http://127.0.0.1:)js" +
                      origin.port + R"js(/x', headers: {}, body: null, multipartParts: null,
      useSystemProxy: false, customProxyUrl: null, customProxyUsername: null,
      customProxyPassword: null, logRequest: false });
    out.cancel = await call('cancel_http_request', { requestId: 'nobody' });
    out.logs = await call('get_request_logs', {});
    out.badLimit = await call('get_request_logs', { limit: -1 });
    out.set = await call('set_response_display_cmd', { key: 'tab:1', entry });
    out.get = await call('get_response_display_cmd', { key: 'tab:1' });
    out.touch = await call('touch_response_display_cmd', { key: 'tab:1' });
    out.load = await call('load_response_display_store_cmd', {});
    out.clear = await call('clear_response_display_cmd', { key: 'tab:1' });
    out.after = await call('get_response_display_cmd', { key: 'tab:1' });
    out.clearLogs = await call('clear_request_logs_cmd');
    out.noEntry = await call('set_response_display_cmd', { key: 'tab:2' });
    out.sendNoLog = await call('send_http_request', { requestId: 'r2', method: 'GET',
      url: 'http://127.0.0.1:1/', headers: {}, useSystemProxy: false });
    return out;
  )js");
  EXPECT_TRUE(r["user"]["ok"].is_null()) << r;
  ASSERT_TRUE(r["send"].contains("ok")) << r;
  // The status and the body come from the loopback server, so the request really left the program
  // and returned.
  EXPECT_EQ(r["send"]["ok"]["status"], 200);
  EXPECT_EQ(r["send"]["ok"]["body"], "{\"hello\":\"page\"}");
  // Cancelling a request that does not exist is accepted, since a request may finish just before
  // its cancel arrives.
  EXPECT_TRUE(r["cancel"]["ok"].is_null()) << r;
  EXPECT_TRUE(r["logs"]["ok"].is_array()) << r;
  // The error has to name the argument, which also shows that a negative limit is not taken as "no
  // limit".
  EXPECT_NE(r["badLimit"]["err"].get<std::string>().find("limit"), std::string::npos) << r;
  EXPECT_TRUE(r["set"]["ok"].is_null()) << r;
  EXPECT_EQ(r["get"]["ok"]["errorMessage"], "boom") << r;
  EXPECT_TRUE(r["touch"]["ok"].is_null()) << r;
  // The temporary data directory starts out empty, so the one key stored above is the whole order.
  EXPECT_EQ(r["load"]["ok"]["order"], Json::array({"tab:1"})) << r;
  EXPECT_TRUE(r["clear"]["ok"].is_null()) << r;
  // A key without an entry gives null, not an error, so this shows that the clear took effect.
  EXPECT_TRUE(r["after"]["ok"].is_null()) << r;
  EXPECT_TRUE(r["clearLogs"]["ok"].is_null()) << r;
  // entry is required: leaving it out is an error that names it, and is not taken as a request to
  // store nothing.
  EXPECT_NE(r["noEntry"]["err"].get<std::string>().find("entry"), std::string::npos) << r;
  // This call also leaves out the body and the proxy fields, yet the error is about logRequest:
  // the flag must be given, while fields that accept null may be missing.
  EXPECT_NE(r["sendNoLog"]["err"].get<std::string>().find("logRequest"), std::string::npos) << r;
}

}  // namespace
}  // namespace quvo::testing
