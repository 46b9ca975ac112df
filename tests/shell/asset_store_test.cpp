/*
 * Checks how interface files are packed, stored and served, from a list of files to the status,
 * path, type and body of an answer. Most tests serve from one set of twelve small files built by
 * interface_fixture(), chosen so that each path rule and each way of finding a type has a file.
 * The others pack lists of their own, collect a real directory, or put broken streams into a store
 * to see what is served instead. The last test feeds damaged streams straight to the decompressor.
 */
#include "shell/asset_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "shell/asset_fixture.h"
#include "shell/asset_pack.h"

namespace quvo::shell {
namespace {

// The eight bytes of the PNG signature followed by plain text: enough for the type to be found
// from the contents, without a real picture.
const std::string k_png = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

// Returned as a temporary built directly in the caller's variable, so the pointers the fixture
// keeps into its own members stay right.
testing::PackedFixture interface_fixture() {
  return testing::PackedFixture({
      {"/index.html", "<!doctype html><title>page</title>"},
      {"/assets/index-abc.js", "console.log(1)"},
      {"/assets/a b.css", "body{}"},
      {"/assets/fonts/Sans.woff2", "wOF2font"},
      {"/logo.png", k_png},
      {"/quvo.png", k_png},
      {"/favicon.ico", "ico"},
      {"/docs.html", "docs page"},
      {"/guide/index.html", "guide page"},
      {"/data.unknownext", "plain"},
      {"/picture.bin", k_png},
      {"/café.txt", "accent"},
  });
}

TEST(AssetPacker, StoresIdenticalContentsOnceAndRoundTrips) {
  const auto fixture = interface_fixture();
  const PackedStore& packed = fixture.packed();
  // Twelve paths go in; three of them have the same contents, which saves two streams and leaves
  // ten.
  EXPECT_EQ(packed.entries.size(), 12u);
  // logo.png, quvo.png and picture.bin share one stream.
  EXPECT_EQ(packed.blobs.size(), 10u);
  auto blob_of = [&](std::string_view path) {
    for (const auto& e : packed.entries)
      if (e.path == path) return e.blob;
    // An index past the last blob, which no entry can have, stands for a path that was not found.
    return packed.blobs.size();
  };
  EXPECT_EQ(blob_of("/logo.png"), blob_of("/quvo.png"));
  EXPECT_NE(blob_of("/logo.png"), blob_of("/index.html"));
  const auto logo = serve_asset(fixture.store(), "/logo.png");
  const auto quvo = serve_asset(fixture.store(), "/quvo.png");
  EXPECT_EQ(logo.body, k_png);
  EXPECT_EQ(quvo.body, logo.body);
  // The packer must hand out its entries in path order, whatever the order of the list it was
  // given.
  EXPECT_TRUE(std::is_sorted(packed.entries.begin(), packed.entries.end(),
                             [](const auto& a, const auto& b) { return a.path < b.path; }));
}

// The contents differ in the first case, so neither file could stand for both.
TEST(AssetPacker, RefusesPathsGivenTwiceOrWithoutLeadingSlash) {
  EXPECT_FALSE(pack_files({{"/a.js", "1"}, {"/a.js", "2"}}, 1));
  EXPECT_FALSE(pack_files({{"a.js", "1"}}, 1));
}

TEST(AssetPacker, CollectsADirectoryWithSlashPaths) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("quvo-pack-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "assets" / "fonts");
  { std::ofstream(dir / "index.html") << "page"; }
  { std::ofstream(dir / "assets" / "fonts" / "x.woff2") << "wOF2"; }
  // The streams above were temporaries, so both files are written and closed before the directory
  // is read.
  auto files = collect_files(dir);
  // Removed before the first assertion, so a failure leaves nothing behind.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(files);
  std::vector<std::string> paths;
  for (const auto& f : files.value()) paths.push_back(f.path);
  // Sorted here because the order in which a directory is walked is not fixed.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"/assets/fonts/x.woff2", "/index.html"}));
}

// A request is tried as given, then with ".html", then with "/index.html", and at last gives way
// to the main page. So /guide finds no /guide or /guide.html and ends at /guide/index.html, while
// /assets/missing.js gets the main page with status 200, not a 404.
TEST(ServeAsset, PathRulesAndFallbacks) {
  const auto fixture = interface_fixture();
  struct Case {
    const char* request;
    const char* served;
  } cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/index.html/", "/index.html"},  // one trailing slash dropped
      {"/assets/index-abc.js", "/assets/index-abc.js"},
      {"/assets/a%20b.css", "/assets/a b.css"},  // percent-decoded
      {"/caf%C3%A9.txt", "/café.txt"},
      {"/docs", "/docs.html"},          // + ".html"
      {"/guide", "/guide/index.html"},  // + "/index.html"
      {"/guide/", "/guide/index.html"},
      {"/workspace/42/request", "/index.html"},  // a route of the interface
      {"/assets/missing.js", "/index.html"},
      {"/%FF%FE", "/index.html"},  // not UTF-8: replaced, then falls back
  };
  for (const auto& c : cases) {
    const auto file = serve_asset(fixture.store(), c.request);
    EXPECT_EQ(file.status, 200) << c.request;
    // The path in the answer is that of the file found, not the one requested, which is how the
    // fallback shows.
    EXPECT_EQ(file.path, c.served) << c.request;
  }
}

TEST(ServeAsset, ContentTypesFromSignatureThenExtension) {
  const auto fixture = interface_fixture();
  struct Case {
    const char* request;
    const char* type;
  } cases[] = {
      {"/", "text/html"},
      {"/assets/index-abc.js", "text/javascript"},
      {"/assets/a%20b.css", "text/css"},
      {"/assets/fonts/Sans.woff2", "font/woff2"},
      {"/logo.png", "image/png"},
      {"/picture.bin", "image/png"},  // the signature wins over the extension
      {"/favicon.ico", "image/vnd.microsoft.icon"},
      {"/data.unknownext", "text/html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(serve_asset(fixture.store(), c.request).content_type, c.type) << c.request;
  }
}

TEST(ServeAsset, BrokenEntryFallsThroughAndNothingLeftIs500) {
  auto fixture = interface_fixture();
  // The path exists but its stream cannot be unpacked, so it is treated like a missing file.
  fixture.with_raw("/broken.js", "not a brotli stream");
  EXPECT_EQ(serve_asset(fixture.store(), "/broken.js").path, "/index.html");

  testing::PackedFixture only_broken(testing::files({{"/other.js", "x"}}));
  // Replaces the main page itself, so a request for "/" has nothing left to fall back to. The
  // length is given because the bytes are not meant as text.
  only_broken.with_raw("/index.html", std::string("\x0b\x02\x80garbage", 10));
  const auto file = serve_asset(only_broken.store(), "/");
  EXPECT_EQ(file.status, 500);
  EXPECT_TRUE(file.body.empty());

  // Without a main page an unknown path ends in 500, while a file that exists is still served.
  testing::PackedFixture no_page(testing::files({{"/a.js", "x"}}));
  EXPECT_EQ(serve_asset(no_page.store(), "/missing").status, 500);
  EXPECT_EQ(serve_asset(no_page.store(), "/a.js").status, 200);
}

TEST(Brotli, TruncatedOrTrailingBytesAreBroken) {
  // A long run and a different ending, so that a result cut short would not equal the original.
  const auto packed = pack_files({{"/a", std::string(5000, 'x') + "tail"}}, 5);
  ASSERT_TRUE(packed);
  const std::string& blob = packed.value().blobs[0];
  // Only views the string. The temporaries passed below live until the end of the full expression,
  // which covers the call.
  auto span = [](const std::string& s) {
    return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(s.data()),
                                          s.size());
  };
  ASSERT_EQ(brotli_decompress(span(blob)).value_or(""), std::string(5000, 'x') + "tail");
  // Two bytes short: the stream never reaches its end, and the part already unpacked must not be
  // returned as a result.
  EXPECT_FALSE(brotli_decompress(span(blob.substr(0, blob.size() - 2))));
  // Five bytes after a complete stream are refused too, so a blob must be consumed exactly.
  EXPECT_FALSE(brotli_decompress(span(blob + "extra")));
}

}  // namespace
}  // namespace quvo::shell
