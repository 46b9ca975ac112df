// The capability's checks and the bridge's message checks, without a display.
#include "shell/capability.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "config/app_config.h"
#include "shell/answer_stream.h"
#include "shell/bridge_message.h"
#include "shell/unpack.h"

namespace quvo::shell {
namespace {

namespace fs = std::filesystem;
using config::PathBase;

// Every access check below runs against the application's own main-window capability, not a
// test-made one, so changing its grants or scopes can change the expected results in the ACL, path
// and URL tables.
const config::Capability& cap() { return config::main_window_capability(); }

// Three things must agree before a grant counts: the operation, the window label and a local page.
// The refused write rows each change one of them: "other" as window, a remote page, a trailing
// "x", or "FS" in capitals, so operation names match whole and by case.
TEST(Acl, GrantsFollowTheTableTheWindowAndTheLocalPage) {
  struct Case {
    const char* operation;
    const char* window;
    bool local;
    bool allowed;
  } cases[] = {
      {"fs|write_text_file", "main", true, true},   {"fs|read_text_file", "main", true, true},
      {"window|close", "main", true, true},         {"event|listen", "main", true, true},
      {"dialog|save", "main", true, true},          {"opener|open_url", "main", true, true},
      {"window|destroy", "main", true, false},      {"window|set_focusable", "main", true, false},
      {"window|hide", "main", true, false},         {"fs|remove", "main", true, false},
      {"shell|execute", "main", true, false},       {"secrets|get", "main", true, false},
      {"fs|write_text_file", "other", true, false}, {"fs|write_text_file", "main", false, false},
      {"fs|write_text_filex", "main", true, false}, {"FS|write_text_file", "main", true, false},
  };
  for (const Case& c : cases) {
    // Being allowed here means only that at least one grant came back. Whether a path then passes
    // is a separate step: window|close is allowed in this table yet accepts no path in the scope
    // test.
    EXPECT_EQ(!matching_grants(cap(), c.operation, CallSite{c.window, c.local}).empty(), c.allowed)
        << c.operation << " from " << c.window << (c.local ? "" : " (remote)");
  }
  // Reveal is granted plainly and with a scope: both grants count.
  EXPECT_EQ(matching_grants(cap(), "opener|reveal_item_in_dir", {"main", true}).size(), 2u);
}

TEST(Acl, PluginCommandNamesAndTheRefusalText) {
  // The prefix is cut off and the rest splits at the bar. The operation keeps the bar, as grants
  // are looked up that way, while the refusal text joins the same two parts with a dot.
  const auto call = parse_plugin_command("plugin:window|destroy");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->operation(), "window|destroy");
  EXPECT_EQ(acl_refusal(*call), "window.destroy not allowed by ACL");
  // Each name breaks one part of the form: no prefix, nothing after it, no bar, an empty plugin,
  // an empty command, a capital in the prefix, or a leading space. Such names must yield no plugin
  // command at all.
  for (const char* native : {"get_request_logs", "plugin:", "plugin:fs", "plugin:|x", "plugin:fs|",
                             "Plugin:fs|read_text_file", " plugin:fs|read_text_file"})
    EXPECT_FALSE(parse_plugin_command(native)) << native;
}

// Builds a real directory tree for each test, because resolving links and missing files depends on
// what is on disk.
class Scopes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "quvo-scope-XXXXXX").string();
    // mkdtemp fills in the X's inside the string itself, hence the writable buffer. The temporary
    // directory may itself be reached through a link; without canonical() here, expected paths
    // built from root_ would then differ from resolved ones.
    root_ = fs::canonical(::mkdtemp(tmpl.data()));
    for (const char* d :
         {"home/user/Documents", "home/user2", "data/com.quvo.desktop", "tmp", "outside"})
      fs::create_directories(root_ / d);
    // A file that exists outside every scope, so a refused read of it cannot be put down to the
    // file being absent.
    std::ofstream(root_ / "outside/secret.txt") << "x";
    fs::create_symlink(root_ / "outside", root_ / "home/user/to-outside");
    // The target is never created: the link lies in home, but writing through it would make a new
    // file outside.
    fs::create_symlink(root_ / "outside/new.txt", root_ / "home/user/dangling");
    fs::create_symlink("Documents", root_ / "home/user/docs");  // relative, stays inside
    // The two links point at each other, so following either never ends. The first can be made
    // before its target exists.
    fs::create_symlink(root_ / "home/user/loop2", root_ / "home/user/loop1");
    fs::create_symlink(root_ / "home/user/loop1", root_ / "home/user/loop2");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Stands in for the user's real directories with ones under root_. The returned function holds
  // the fixture's pointer, so it must not be used after the test object is gone.
  BaseDirs dirs() const {
    return [this](PathBase base) -> std::optional<fs::path> {
      switch (base) {
        case PathBase::Home:
          return root_ / "home/user";
        case PathBase::Document:
          return root_ / "home/user/Documents";
        case PathBase::AppData:
        case PathBase::AppLocalData:
          return root_ / "data/com.quvo.desktop";
        case PathBase::Temp:
          return root_ / "tmp";
        default:
          return std::nullopt;
      }
    };
  }

  // Resolves first and checks the scope second; a path that cannot be resolved counts as refused.
  // Window and page are always valid ones here, so a refusal comes from the operation or the path.
  bool allowed(const char* operation, const std::string& relative) const {
    const auto c = canonical_path(root_.string() + "/" + relative);
    return c && path_in_scope(matching_grants(cap(), operation, {"main", true}), *c, dirs());
  }

  fs::path root_;
};

// The part of a path that exists follows its links; the missing remainder is still worked out,
// since a file about to be saved has no entry on disk yet.
TEST_F(Scopes, CanonicalPathsResolveDotsAndLinksOnTheExistingPrefix) {
  EXPECT_EQ(*canonical_path(root_ / "home/user/Documents/../x.json"), root_ / "home/user/x.json");
  EXPECT_EQ(*canonical_path(root_ / "home/user/to-outside/a.txt"), root_ / "outside/a.txt");
  // A dangling link resolves to its missing target. Were it kept as a plain missing name, it would
  // seem to lie inside home.
  EXPECT_EQ(*canonical_path(root_ / "home/user/dangling"), root_ / "outside/new.txt");
  EXPECT_EQ(*canonical_path(root_ / "home/user/docs/a.json"), root_ / "home/user/Documents/a.json");
  // "new" does not exist: the first ".." cancels it, leaving home/user, the second leaves home,
  // then user2 is entered, "." is dropped and b is added.
  EXPECT_EQ(*canonical_path(root_ / "home/user/new/../../user2/./b"), root_ / "home/user2/b");
  // Going up from the root stays at the root.
  EXPECT_EQ(*canonical_path("/../.."), fs::path("/"));
  // A loop gives no path at all, not a partly resolved one that a scope could match.
  EXPECT_FALSE(canonical_path(root_ / "home/user/loop1/x"));
  EXPECT_FALSE(canonical_path("relative/path"));
}

// Each path goes through allowed(), so scopes see resolved paths: home/user/../user2/a.json is
// judged as home/user2/a.json, and to-outside/a.json as outside/a.json. Directories need not
// exist, as with Documents/deep/er.
TEST_F(Scopes, WriteAndReadScopesByWholeComponents) {
  struct Case {
    const char* operation;
    const char* path;
    bool allowed;
  } cases[] = {
      {"fs|write_text_file", "home/user/export.json", true},
      {"fs|write_text_file", "home/user/Documents/deep/er/a.json", true},
      {"fs|write_text_file", "data/com.quvo.desktop/x.json", true},
      {"fs|write_text_file", "home/user2/a.json", false},  // a text prefix of home, not inside
      {"fs|write_text_file", "home/user/../user2/a.json", false},
      {"fs|write_text_file", "home/user/to-outside/a.json", false},
      {"fs|write_text_file", "home/user/dangling", false},
      {"fs|write_text_file", "tmp/a.json", false},  // temporary: read only
      {"fs|read_text_file", "tmp/a.json", true},
      {"fs|read_text_file", "home/user/to-outside/secret.txt", false},
      {"fs|read_text_file", "outside/secret.txt", false},
      {"opener|open_path", "tmp/a.json", true},
      {"opener|reveal_item_in_dir", "home/user/a.json", true},
      {"opener|reveal_item_in_dir", "outside/secret.txt", false},
      {"window|close", "home/user/a.json", false},  // no scope at all allows no path
  };
  for (const Case& c : cases)
    EXPECT_EQ(allowed(c.operation, c.path), c.allowed) << c.operation << " " << c.path;
}

// Grants are given in unresolved form and asked for in canonical form, so they must be resolved
// when stored: Documents/../chosen.json has to match home/user/chosen.json, and docs/dropped.json,
// through the link, Documents/dropped.json.
TEST_F(Scopes, DialogAndDropGrantsAreExactCanonicalPaths) {
  PathGrants grants;
  grants.allow_write(root_ / "home/user/Documents/../chosen.json");
  grants.allow_read(root_ / "home/user/docs/dropped.json");
  EXPECT_TRUE(grants.may_write(*canonical_path(root_ / "home/user/chosen.json")));
  // A grant covers one file, not names that begin with it.
  EXPECT_FALSE(grants.may_write(*canonical_path(root_ / "home/user/chosen.json.bak")));
  // Reading and writing are granted apart: the dropped file may not be written, and the chosen one
  // below may not be read.
  EXPECT_FALSE(grants.may_write(*canonical_path(root_ / "home/user/Documents/dropped.json")));
  EXPECT_TRUE(grants.may_read(*canonical_path(root_ / "home/user/Documents/dropped.json")));
  EXPECT_FALSE(grants.may_read(*canonical_path(root_ / "home/user/chosen.json")));
}

// The scope lists what is accepted, so an unknown scheme is refused without being named. Schemes
// match in any case, web addresses need "//" and a host, mailto needs something after the colon,
// and spaces or line breaks refuse the address.
TEST(UrlScope, OnlyWebMailAndTelephoneAddresses) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.test/docs", true},
      {"http://example.test", true},
      {"HTTPS://Example.test/", true},
      {"mailto:someone@example.test", true},
      {"tel:+441234", true},
      {"ftp://example.test/x", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"quvo://localhost/index.html", false},
      {"https://", false},
      {"https:///path", false},
      {"mailto:", false},
      {"https://exa mple.test", false},
      {"https://example.test/\n", false},
      {"", false},
      {" https://example.test", false},
      {"https:example.test", false},
  };
  // Addresses the desktop would hand to a file manager, a remote shell or a local viewer.
  for (const char* url : {"smb://host/share",
                          "sftp://host/",
                          "ssh://host",
                          "nfs://host/x",
                          "dav://host/",
                          "davs://host/",
                          "afp://host/",
                          "ftps://host/",
                          "telnet://host",
                          "vnc://host",
                          "rdp://host",
                          "ldap://host",
                          "gopher://host",
                          "news:comp.lang",
                          "irc://host",
                          "webcal://host/c.ics",
                          "sms:+1",
                          "callto:someone",
                          "trash:///",
                          "computer:///",
                          "recent:///",
                          "ghelp:gnome",
                          "help:gnome",
                          "man:ls",
                          "data:text/html,x",
                          "blob:quvo://localhost/1",
                          "about:blank",
                          "view-source:https://a.test/",
                          "vbscript:x",
                          "jar:file:///x!/",
                          "resource://x",
                          "chrome://settings",
                          "steam://run/1",
                          "x-github-client://x",
                          "//example.test/",
                          "mailto",
                          "javascript:location='https://a.test'"})
    EXPECT_FALSE(url_in_scope(cap().url_scope, url)) << url;
  // The address is printed in quotes so that the empty row and the one with a leading space can be
  // told apart on failure.
  for (const Case& c : cases)
    EXPECT_EQ(url_in_scope(cap().url_scope, c.url), c.allowed) << '"' << c.url << '"';
}

TEST(BridgeMessages, OnlyTheTokenFromTheApplicationsOwnPage) {
  const std::string token = new_bridge_token();
  EXPECT_EQ(token.size(), 64u);
  EXPECT_NE(token, new_bridge_token());
  const MessageOrigin app{"quvo://localhost/index.html"};
  // Joins raw text instead of building JSON, so that rows can hold a repeated key or a wrong type.
  // The rest must bring its own leading comma: token "ab" with ,"command":"x" gives
  // {"token":"ab","command":"x"}.
  auto message = [&](const std::string& t, const std::string& rest) {
    return "{\"token\":\"" + t + "\"" + rest + "}";
  };
  const auto ok =
      read_bridge_message(message(token, ",\"command\":\"x\",\"args\":{\"a\":1}"), token, app);
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok.value().command, "x");
  EXPECT_EQ(ok.value().args, core::Json({{"a", 1}}));
  // Arguments left out arrive as an empty object, not null; arguments of another kind, such as the
  // array below, refuse the message.
  const auto no_args = read_bridge_message(message(token, ",\"command\":\"x\""), token, app);
  ASSERT_TRUE(no_args);
  EXPECT_EQ(no_args.value().args, core::Json::object());

  // Each row has one thing wrong. The page "localhost.evil" only begins like the real host, the
  // shifted token keeps its full length, and a repeated token is refused even though both copies
  // are right.
  struct Case {
    std::string text;
    std::string page;
  } refused[] = {
      {message(token, ",\"command\":\"x\""), "https://example.test/"},
      {message(token, ",\"command\":\"x\""), "quvo://localhost.evil/"},
      {message(token, ",\"command\":\"x\""), "about:blank"},
      {message(token, ",\"command\":\"x\""), ""},
      {message("", ",\"command\":\"x\""), app.page_uri},
      {message(token.substr(1) + "0", ",\"command\":\"x\""), app.page_uri},
      {"{\"command\":\"x\"}", app.page_uri},
      {message(token, ",\"command\":7"), app.page_uri},
      {message(token, ",\"command\":\"x\",\"args\":[1]"), app.page_uri},
      {message(token, ",\"token\":\"" + token + "\",\"command\":\"x\""), app.page_uri},
      {"[1,2]", app.page_uri},
      {"not json", app.page_uri},
  };
  for (const Case& c : refused)
    EXPECT_FALSE(read_bridge_message(c.text, token, MessageOrigin{c.page}))
        << c.text << " " << c.page;
}

TEST(BridgeMessages, ChannelsAnswersAndTheScriptHoldTheirForms) {
  // A channel is an object with this one key and a non-negative whole number; a bare number, a
  // text, a negative or an extra key makes it ordinary data.
  EXPECT_EQ(channel_id(core::Json{{"__quvoChannel", 4}}), 4u);
  for (const core::Json& not_channel :
       {core::Json(4), core::Json{{"__quvoChannel", "4"}}, core::Json{{"__quvoChannel", -1}},
        core::Json{{"__quvoChannel", 4}, {"x", 1}}, core::Json::object()})
    EXPECT_FALSE(channel_id(not_channel)) << not_channel.dump();
  EXPECT_EQ(answer_text(core::Json{{"b", 1}}), R"({"value":{"b":1}})");
  // Written in one go at its counted size: escapes, bad UTF-8 and key order come out as the
  // JSON writer writes them.
  core::OrderedJson record = {{"z", "q\"\n\x01\x1f\b\f\r\t\xc3\xa9\\/\x7f"},
                              {"bad", "\xff\xc3"},
                              {"a", {1.5, nullptr, true, -3, 0.0, {{"k\n", "v"}}}}};
  EXPECT_EQ(answer_text(record), core::dump_compact(core::OrderedJson{{"value", record}}));
  EXPECT_EQ(error_text("no \"way\""), R"({"error":"no \"way\""})");
  const std::string script = bridge_script("abc123");
  EXPECT_NE(script.find("const token = \"abc123\";"), std::string::npos);
  // The search is by case, so the lower-case "const token" passes, but the capital word may not
  // remain anywhere in the script.
  EXPECT_EQ(script.find("TOKEN"), std::string::npos);
}

// Reads a frame as the page's reader does: inflated, the answer, the path, the text put back
// in place.
core::OrderedJson read_frame(const std::string& packed) {
  // A frame is the answer's JSON, a newline, the path's JSON, a newline, then the raw text.
  // Compact JSON escapes newlines, so the first two are the separators; later ones belong to the
  // text.
  const std::string frame = unpack(packed);
  const std::size_t head = frame.find('\n');
  const std::size_t next = frame.find('\n', head + 1);
  EXPECT_NE(next, std::string::npos);
  core::OrderedJson answer = core::OrderedJson::parse(frame.substr(0, head));
  const core::OrderedJson path = core::OrderedJson::parse(frame.substr(head + 1, next - head - 1));
  // A null path means nothing was taken out, unlike an empty array, which points at the value
  // itself.
  if (path.is_null()) return answer;
  core::OrderedJson* at = &answer["value"];
  // Text keys step into objects and numbers into arrays, so ["a",1,"t"] leads to value.a[1].t.
  for (const auto& key : path)
    at = key.is_string() ? &(*at)[key.get<std::string>()] : &(*at)[key.get<std::size_t>()];
  // Checked before the text is put back, since the assignment would hide a wrong path or a text
  // sent twice.
  EXPECT_EQ(*at, "") << "the text's place holds an empty text";
  *at = frame.substr(next + 1);
  return answer;
}

TEST(BridgeMessages, LargeAnswersGoAsAFrameThatReadsBackWhole) {
  const std::string big(k_streamed_answer_bytes, 'q');
  // Each quote doubles when escaped in JSON, while the newline and the two-byte letter show that
  // the frame's raw text comes back unchanged.
  const std::string quoted = std::string(k_streamed_answer_bytes / 2, '"') + "\n\xc3\xa9";
  // The last row passes the limit without any text: N/4 numbers of five digits and a comma come to
  // about 1.5 N bytes.
  struct Case {
    const char* what;
    core::OrderedJson value;
    core::OrderedJson path;  // where the frame takes the text from
  } cases[] = {
      {"a body beside other fields",
       {{"status", 200}, {"body", quoted + big}, {"z", "a"}},
       {"body"}},
      {"nested in an array", {{"a", {1, {{"t", big}}}}, {"b", "short"}}, {"a", 1, "t"}},
      {"a key that is not a plain name",
       core::OrderedJson::parse(R"({"__proto__":")" + big + R"("})"),
       {"__proto__"}},
      {"the value itself", big, core::OrderedJson::array()},
      // the invalid text is escaped as the JSON writer escapes it; the valid one is taken out
      {"the longest text is not UTF-8",
       {{"bad", std::string(k_streamed_answer_bytes, '\xff')}, {"ok", "fine"}},
       {"ok"}},
      {"no text at all", std::vector<int>(k_streamed_answer_bytes / 4, 12345), nullptr},
  };
  for (const Case& c : cases) {
    const auto page = page_answer(c.value);
    ASSERT_TRUE(page) << c.what << ": " << page.error();
    ASSERT_TRUE(page.value().streamed) << c.what;
    const std::string frame = unpack(page.value().text);
    const std::size_t head = frame.find('\n');
    const std::size_t next = frame.find('\n', head + 1);
    EXPECT_EQ(core::OrderedJson::parse(frame.substr(head + 1, next - head - 1)), c.path) << c.what;
    // The rebuilt answer must equal, byte for byte and in key order, what a plain reply would have
    // carried.
    EXPECT_EQ(core::dump_compact(read_frame(page.value().text)), answer_text(c.value)) << c.what;
  }
  // The size counts the answer with its longest text unescaped and its two quotes: just below
  // it the answer stays in the reply; at it, it goes as a frame.
  const std::string below(k_streamed_answer_bytes - 3, 'b');
  // With limit N, N-2 letters and two quotes make exactly N, while the text above makes N-1. The
  // {"value":} wrapper is not counted, or that one would pass the limit too.
  const std::string at(k_streamed_answer_bytes - 2, 'b');
  struct Small {
    core::OrderedJson value;
    bool streamed;
  } sizes[] = {
      {{{"body", "x"}, {"n", 1}}, false}, {{{"body", ""}}, false}, {below, false}, {at, true}};
  for (const Small& s : sizes) {
    const auto page = page_answer(s.value);
    ASSERT_TRUE(page);
    EXPECT_EQ(page.value().streamed, s.streamed) << s.value.dump().size();
    // Compared inside EXPECT_TRUE so that a failure prints the size and not two very long texts.
    EXPECT_TRUE((s.streamed ? core::dump_compact(read_frame(page.value().text))
                            : page.value().text) == answer_text(s.value))
        << s.value.dump().size();
  }
}

}  // namespace
}  // namespace quvo::shell
