/*
 * Finds out from a release manifest whether a newer version exists, and replaces the executable
 * with a download whose signatures hold. check_for_update passes the fetched body to
 * read_manifest, which produces the offer that download_and_install takes. That refuses a bad
 * signature or version before any transfer, then its stream callbacks write and hash the body
 * piece by piece, and install_downloaded verifies the result before committing it. One shared
 * Install carries the state between these steps, and an install that fails ends in its fail(),
 * which discards the staged file before reporting.
 */
#include "updates/self_update.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "core/url.h"
#include "http/attempt.h"
#include "http/clients.h"
#include "http/status_text.h"
#include "updates/staged_file.h"

namespace quvo::updates {
namespace fs = std::filesystem;
namespace {

// Cut off transfer errors that begin with it, since the messages here bring their own "network
// error: " wording.
constexpr std::string_view k_network_prefix = "NetworkError: ";
// Progress is gathered up to this many bytes, so small pieces do not each cause an event.
constexpr std::uint64_t k_progress_step = 64 * 1024;

// `core` holds three or four numbers once parsed, and an empty `pre` means a full release.
struct Version {
  std::vector<std::uint64_t> core;
  std::vector<std::string> pre;
};

// Digits only: from_chars takes no sign for an unsigned type, and the end check rejects "12a".
// Eighteen digits always fit in 64 bits, so longer input is refused instead of overflowing.
std::optional<std::uint64_t> number(std::string_view s) {
  std::uint64_t v = 0;
  if (s.empty() || s.size() > 18) return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Empty fields are kept, which lets parse_version reject "1..2"; an empty input gives one empty
// field. The views point into the caller's text.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t at = s.find(sep);
    out.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return out;
    s.remove_prefix(at + 1);
  }
}

// The '+' part is cut before the '-' is looked for, so a dash in build metadata does not start a
// pre-release: "v1.2+a-b" becomes 1.2.0 with none.
std::optional<Version> parse_version(std::string_view s) {
  if (!s.empty() && (s.front() == 'v' || s.front() == 'V')) s.remove_prefix(1);
  s = s.substr(0, s.find('+'));  // build metadata does not order
  Version v;
  const std::size_t dash = s.find('-');
  for (auto part : split(s.substr(0, dash), '.')) {
    auto n = number(part);
    if (!n) return std::nullopt;
    v.core.push_back(*n);
  }
  // One to four numbers are accepted, and short versions are padded to three, so "2" reads as
  // 2.0.0.
  if (v.core.empty() || v.core.size() > 4) return std::nullopt;
  while (v.core.size() < 3) v.core.push_back(0);
  if (dash != std::string_view::npos) {
    for (auto part : split(s.substr(dash + 1), '.')) {
      // Refuses a dangling dash or a doubled dot, as in "1.0.0-" or "1.0.0-rc..1".
      if (part.empty()) return std::nullopt;
      v.pre.emplace_back(part);
    }
  }
  return v;
}

// Numbers compare by value, so 2 ranks below 10, where text order would reverse them. Digit runs
// longer than 18 are not numbers to number() and compare as text.
int compare_identifiers(const std::string& a, const std::string& b) {
  const auto na = number(a), nb = number(b);
  if (na && nb) return *na < *nb ? -1 : *na > *nb ? 1 : 0;
  if (na) return -1;  // numeric identifiers rank below alphanumeric ones
  if (nb) return 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

std::string status_words(int status) {
  std::string_view phrase = http::status_text(static_cast<std::uint16_t>(status));
  return std::to_string(status) + (phrase.empty() ? "" : " " + std::string(phrase));
}

// A missing key, a null value and a parent that is not an object all answer nullptr. The pointer
// refers into `object`, which must outlive it.
const core::Json* member(const core::Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A value of another type counts as missing: a numeric "pub_date" is dropped quietly, while a
// numeric "version" makes read_manifest fail.
std::optional<std::string> text_member(const core::Json& object, const char* key) {
  const core::Json* v = member(object, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

core::Error bad_manifest(const std::string& why) {
  return core::Error{"The release manifest is not valid: " + why};
}

// One install in flight.
struct Install {
  UpdateOffer offer;
  MinisignKey key;
  MinisignSignature signature;
  fs::path executable;
  InstallEvents events;
  core::Executor executor;
  std::function<void(core::Status)> done;
  // Empty until a 2xx response begins its body, which is how fail() and install_downloaded know
  // whether there is a file.
  std::optional<StagedFile> staged;
  // The stream callbacks can only answer false, so they leave the reason for stopping here.
  std::optional<std::string> save_error;
  FileDigest digest;
  // Bytes written since the last progress event.
  std::uint64_t unreported = 0;

  // Ends the install by calling `done`, so callers must return straight after it.
  void fail(std::string message) {
    if (staged) staged->discard();
    done(core::Error{std::move(message)});
  }
};

void install_downloaded(const std::shared_ptr<Install>& in, core::Result<http::RawResponse> raw) {
  // Looked at before the transfer's own outcome, so that a disk error is not reported as a network
  // error.
  if (in->save_error) return in->fail("The update could not be written: " + *in->save_error);
  if (!raw) {
    const std::string& text = raw.error();
    if (text.starts_with(k_network_prefix))
      return in->fail("Download failed: network error: " + text.substr(k_network_prefix.size()));
    return in->fail("Download failed: network error while reading: " + text);
  }
  const int status = raw.value().status;
  // The stream's begin callback refused this body, so nothing was staged and only the status is
  // left to report.
  if (status < 200 || status > 299)
    return in->fail("Download failed: " + in->offer.url + " answered " + status_words(status));
  // A failed staging has already been answered through save_error, so a 2xx status without a file
  // means that no body ever began.
  if (!in->staged) return in->fail("Download failed: the update file is empty");
  // Sends the rest below one step, so the events add up to the file's size: 150 KiB in 16 KiB
  // pieces gives 64, 64 and finally 22.
  if (in->unreported && in->events.progress) in->events.progress(in->unreported);
  // Marks the end of the download only; the checks and the replacement can still fail after it.
  if (in->events.finished) in->events.finished();
  // Checked before anything is replaced: a file that fails either check never runs.
  std::string contents;
  // Only the legacy form signs the file's bytes, so only then is the whole file loaded into
  // memory.
  if (!in->signature.prehashed) {
    auto back = in->staged->read_back();
    if (!back) return in->fail("The update could not be read back: " + back.error());
    contents = std::move(back.value());
  }
  // The digest is finished here and nowhere else, after the last piece has been fed to it.
  if (auto checked = verify_minisign(in->key, in->signature, in->digest.finish(), contents);
      !checked)
    return in->fail(checked.error());
  if (auto committed = in->staged->commit(); !committed)
    return in->fail("The update could not be installed: " + committed.error());
  in->done(core::ok_status());
}

}  // namespace

// Absent "date" and "body" are written as null, so the message has the same four keys every time.
core::OrderedJson to_json(const UpdateOffer& offer) {
  core::OrderedJson json = core::OrderedJson::object();
  json["version"] = offer.version;
  json["currentVersion"] = offer.current_version;
  json["date"] = offer.date ? core::OrderedJson(*offer.date) : core::OrderedJson(nullptr);
  json["body"] = offer.body ? core::OrderedJson(*offer.body) : core::OrderedJson(nullptr);
  return json;
}

// The key looked up under the manifest's "platforms". On other processors read_manifest answers
// "no file for linux-unknown" unless the manifest lists that name.
std::string_view platform_target() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-unknown";
#endif
}

// Answers -1, 0 or 1, or nothing when either text does not parse. "1.2" and "1.2.0" compare as
// equal.
std::optional<int> compare_versions(std::string_view a, std::string_view b) {
  const auto va = parse_version(a), vb = parse_version(b);
  if (!va || !vb) return std::nullopt;
  // Three and four numbers can meet here; the missing fourth counts as 0, so 1.2.3 equals 1.2.3.0.
  const std::size_t n = std::max(va->core.size(), vb->core.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t x = i < va->core.size() ? va->core[i] : 0;
    const std::uint64_t y = i < vb->core.size() ? vb->core[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  // A pre-release ranks below its release.
  if (va->pre.empty() != vb->pre.empty()) return va->pre.empty() ? 1 : -1;
  for (std::size_t i = 0; i < std::min(va->pre.size(), vb->pre.size()); ++i) {
    if (const int c = compare_identifiers(va->pre[i], vb->pre[i]); c != 0) return c;
  }
  // With all shared identifiers equal, the longer list ranks higher: 1.0.0-rc is below 1.0.0-rc.1.
  if (va->pre.size() != vb->pre.size()) return va->pre.size() < vb->pre.size() ? -1 : 1;
  return 0;
}

// Three outcomes: an error, an empty optional when nothing newer is offered, or the offer. The
// version is judged before the platform entry, so an up-to-date installation does not fail over a
// missing file for its target.
core::Result<std::optional<UpdateOffer>> read_manifest(std::string_view json,
                                                       std::string_view installed,
                                                       std::string_view target) {
  auto parsed = core::parse_json_strict(json);
  if (!parsed) return bad_manifest(parsed.error());
  const core::Json& m = parsed.value();
  if (!m.is_object()) return bad_manifest("not a JSON object");
  const auto version = text_member(m, "version");
  if (!version) return bad_manifest("no \"version\" text");
  const auto order = compare_versions(*version, installed);
  if (!order) return bad_manifest("\"" + *version + "\" is not a version");
  // The same or an older version is no update and no error.
  if (*order <= 0) return std::optional<UpdateOffer>();
  const core::Json* platforms = member(m, "platforms");
  const core::Json* entry = platforms ? member(*platforms, std::string(target).c_str()) : nullptr;
  if (!entry) return bad_manifest("no file for " + std::string(target));
  UpdateOffer offer;
  // Kept exactly as written, because check_signed_version later compares it with the signed
  // version as text.
  offer.version = *version;
  offer.current_version = std::string(installed);
  offer.date = text_member(m, "pub_date");
  offer.body = text_member(m, "notes");
  const auto url = text_member(*entry, "url");
  const auto signature = text_member(*entry, "signature");
  if (!url || !signature)
    return bad_manifest("the " + std::string(target) + " entry needs \"url\" and \"signature\"");
  auto checked = core::parse_http_url(*url);
  if (!checked || checked.value().scheme != "https")
    return bad_manifest("the file's address is not an https address: " + *url);
  offer.url = *url;
  offer.signature = *signature;
  return std::optional<UpdateOffer>(std::move(offer));
}

// The comment is read as tab-separated fields, and the first match wins: "timestamp:1", a tab and
// "file:quvo-1.4.0" give "1.4.0". Everything after the prefix is taken, so a file extension would
// become part of the version.
std::optional<std::string> signed_release_version(std::string_view trusted_comment) {
  constexpr std::string_view k_file_field = "file:quvo-";
  for (auto field : split(trusted_comment, '\t')) {
    if (field.starts_with(k_file_field) && field.size() > k_file_field.size())
      return std::string(field.substr(k_file_field.size()));
  }
  return std::nullopt;
}

// Meaningful only after verify_trusted_comment has passed, since until then the comment is
// unproven text.
core::Status check_signed_version(std::string_view trusted_comment, const UpdateOffer& offer) {
  const std::string refused = "The update was refused: ";
  const auto version = signed_release_version(trusted_comment);
  if (!version) return core::Error{refused + "its signed trusted comment names no release version"};
  // Compared as text, not by rank: "v1.4.0" and "1.4.0" are refused as different although they
  // order equally.
  if (*version != offer.version)
    return core::Error{refused + "it is signed as version " + *version +
                       ", but the manifest offers it as " + offer.version};
  // The manifest's claim to be newer is not relied on; the signed version must itself rank above
  // the installed one.
  const auto order = compare_versions(*version, offer.current_version);
  if (!order || *order <= 0)
    return core::Error{refused + "its signed version " + *version +
                       " is not newer than the installed " + offer.current_version};
  return core::ok_status();
}

// An invalid address calls `done` before this returns; otherwise the request's callback does. That
// callback copies the strings, because the references may be gone by then.
void check_for_update(const std::string& endpoint, const std::string& installed, CheckDone done) {
  const std::string fetch_failed = "Could not fetch the release manifest: ";
  auto url = core::parse_http_url(endpoint);
  if (!url) return done(core::Error{fetch_failed + "invalid address: " + url.error()});
  http::RequestSpec spec;
  spec.method = "GET";
  spec.url = std::move(url.value());
  spec.https_only = true;
  http::execute(
      http::direct_http_client(), std::move(spec), nullptr, std::chrono::steady_clock::now(),
      [done, installed, endpoint, fetch_failed](core::Result<http::RawResponse> raw) {
        if (!raw) {
          std::string text = raw.error();
          if (text.starts_with(k_network_prefix)) text = text.substr(k_network_prefix.size());
          return done(core::Error{fetch_failed + "network error: " + text});
        }
        const int status = raw.value().status;
        // Tested before parsing, so an error page is reported by its status and not as an invalid
        // manifest.
        if (status < 200 || status > 299)
          return done(core::Error{fetch_failed + endpoint + " answered " + status_words(status)});
        done(read_manifest(raw.value().body, installed, platform_target()));
      });
}

// Failures found before the transfer call `done` on the calling thread, before this function
// returns; later outcomes arrive through fetch_release_file.
void download_and_install(const UpdateOffer& offer, const MinisignKey& key, fs::path executable,
                          InstallEvents events, core::Executor executor,
                          std::function<void(core::Status)> done,
                          std::chrono::seconds stall_limit) {
  auto in = std::make_shared<Install>();
  in->offer = offer;
  in->key = key;
  in->executable = std::move(executable);
  in->events = std::move(events);
  in->executor = std::move(executor);
  in->done = std::move(done);
  auto signature = parse_minisign_signature(offer.signature);
  if (!signature) return in->fail(signature.error());
  in->signature = std::move(signature.value());
  // A signature made with another key is refused before anything is downloaded.
  if (in->signature.key_id != key.key_id) {
    // The digest is only a filler: with differing key ids verify_minisign returns before using it,
    // and the call serves to get its message.
    std::array<std::uint8_t, 64> none{};
    return in->fail(verify_minisign(key, in->signature, none, {}).error());
  }
  // What the trusted comment says counts only once its signature holds; both before any
  // download.
  if (auto trusted = verify_trusted_comment(key, in->signature); !trusted)
    return in->fail(trusted.error());
  if (auto version = check_signed_version(in->signature.trusted_comment, offer); !version)
    return in->fail(version.error());
  auto url = core::parse_http_url(offer.url);
  if (!url) return in->fail("Download failed: invalid address: " + url.error());

  auto stream = std::make_shared<http::BodyStream>();
  // After this function returns, the closing callback is what keeps the install alive. The stream
  // callbacks hold weak pointers and answer false once it is gone.
  std::weak_ptr<Install> weak = in;
  stream->begin = [weak](int status, std::uint64_t declared) {
    auto held = weak.lock();
    if (!held || status < 200 || status > 299) return false;
    // Beside the executable, so the final rename stays on one file system.
    const fs::path dir = held->executable.parent_path();
    // For /opt/app/tool this gives /opt/app/.tool.update, and 0755 is an octal mode that lets the
    // new file be executed.
    fs::path staging = dir / ("." + held->executable.filename().string() + ".update");
    auto file = StagedFile::create(std::move(staging), held->executable, 0755);
    if (!file) {
      held->save_error = file.error();
      return false;
    }
    held->staged.emplace(std::move(file.value()));
    // A declared length of 0 is passed on as an unknown size.
    if (held->events.started)
      held->events.started(declared ? std::optional<std::uint64_t>(declared) : std::nullopt);
    return true;
  };
  stream->write = [weak](std::string_view piece) {
    auto held = weak.lock();
    if (!held || !held->staged) return false;
    if (auto written = held->staged->write(piece); !written) {
      held->save_error = written.error();
      return false;
    }
    // Hashed only after the write succeeded and in the same order, so the digest covers the same
    // bytes as the staged file.
    held->digest.update(piece);
    held->unreported += piece.size();
    // Pieces are not split: one of 100 KiB is reported as 100 KiB at once, and the count then
    // restarts from 0.
    if (held->unreported >= k_progress_step && held->events.progress) {
      held->events.progress(held->unreported);
      held->unreported = 0;
    }
    return true;
  };
  // No cancel flag is passed, so a started transfer ends by completing, failing or a callback
  // answering false.
  fetch_release_file(
      std::move(url.value()), std::move(stream), nullptr, stall_limit, in->executor,
      [in](core::Result<http::RawResponse> raw) { install_downloaded(in, std::move(raw)); });
}

}  // namespace quvo::updates
