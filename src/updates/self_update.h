#pragma once
// The signed self-update behind the shell's updater plugin: asks the release manifest (https)
// whether a version newer than the installed one exists, downloads that version's file for
// this platform beside our own executable while hashing it, checks its minisign signature
// against the build's key, and only then renames it over the executable (made durable first).
// A refused or failed update removes what it downloaded and leaves the executable untouched.
//
// The manifest: {"version", "notes", "pub_date", "platforms": {"linux-x86_64": {"url",
// "signature"}}}; `signature` is the minisign signature file, as text or in Base64.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"
#include "core/worker_pool.h"
#include "updates/minisign.h"
#include "updates/release_fetch.h"

namespace quvo::updates {

// What a check found: the update descriptor the page receives.
struct UpdateOffer {
  std::string version;
  std::string current_version;
  std::optional<std::string> date;
  std::optional<std::string> body;  // release notes
  std::string url;
  std::string signature;
};
// {"version", "currentVersion", "date", "body"}.
core::OrderedJson to_json(const UpdateOffer& offer);

// This build's entry in the manifest's platforms.
std::string_view platform_target();

// Semantic versions ("1.0.10" > "1.0.9"; "1.0.5-rc.1" < "1.0.5"; a leading "v" ignored):
// negative, zero or positive. nullopt when either is not a version.
std::optional<int> compare_versions(std::string_view a, std::string_view b);

// The offer the manifest makes to the installed version; nullopt when its version is not
// newer. Fails when the manifest cannot be read, names no file for this platform, or names a
// file that is not an https address.
core::Result<std::optional<UpdateOffer>> read_manifest(std::string_view json,
                                                       std::string_view installed,
                                                       std::string_view target);

// The release version a signer puts in the signed trusted comment, "timestamp:<seconds>\t
// file:quvo-<version>" (tab-separated fields; others may follow): the version of the file
// field. nullopt when the comment names none.
std::optional<std::string> signed_release_version(std::string_view trusted_comment);

// Refuses an offer whose signed version is not the manifest's version or not newer than the
// installed one, so an older build, however genuinely signed, is never installed as newer.
// Meaningful only for a trusted comment whose global signature has been checked.
core::Status check_signed_version(std::string_view trusted_comment, const UpdateOffer& offer);

using CheckDone = std::function<void(core::Result<std::optional<UpdateOffer>>)>;
// Fetches the manifest (https only, the direct client). Failures: "Could not fetch the release
// manifest: network error: ..." (no answer), "... answered 404 Not Found" (any status outside
// 200-299), or the manifest's reading errors. done runs on the network thread.
void check_for_update(const std::string& endpoint, const std::string& installed, CheckDone done);

struct InstallEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::uint64_t chunk_length)> progress;
  std::function<void()> finished;  // the download is complete; checking and installing follow
};

// Checks the signed version, then downloads, checks the file's signature and installs over
// `executable`. done runs on the executor (or the network thread when the executor refuses),
// once.
void download_and_install(const UpdateOffer& offer, const MinisignKey& key,
                          std::filesystem::path executable, InstallEvents events,
                          core::Executor executor, std::function<void(core::Status)> done,
                          std::chrono::seconds stall_limit = k_release_stall_limit);

}  // namespace quvo::updates
