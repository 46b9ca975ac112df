#pragma once
// minisign signatures, checked with libsodium (Ed25519): the key file, the signature file, and
// both checks a signature carries: the file signature (over the file itself, or over its
// BLAKE2b-512 hash in the prehashed form minisign writes by default) and the global signature
// over the file signature and the trusted comment. Every failure text names the signature, so
// the interface can tell a signing problem from a network one. Pure: no I/O.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quvo::updates {

using KeyId = std::array<std::uint8_t, 8>;

struct MinisignKey {
  KeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the file signature is over the file's BLAKE2b-512 hash
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// The key as a build carries it: the Base64 text of a minisign public key file (comment line,
// key line); the bare key line is taken too.
core::Result<MinisignKey> parse_minisign_key(std::string_view text);

// A signature file's text (four lines), or that text in Base64 as release manifests carry it.
core::Result<MinisignSignature> parse_minisign_signature(std::string_view text);

// BLAKE2b-512 over a file fed piece by piece.
class FileDigest {
 public:
  FileDigest();
  void update(std::string_view bytes);
  std::array<std::uint8_t, 64> finish();

 private:
  alignas(64) std::array<unsigned char, 384> state_{};
};

// Both checks. `digest` is the file's BLAKE2b-512; `contents` is needed only for a signature
// of the legacy (not prehashed) form and may be empty otherwise.
core::Status verify_minisign(const MinisignKey& key, const MinisignSignature& signature,
                             const std::array<std::uint8_t, 64>& digest, std::string_view contents);

// The global signature alone: true when the trusted comment is as the key's holder signed it.
// Needs no file, so what the comment says can be checked before anything is downloaded.
core::Status verify_trusted_comment(const MinisignKey& key, const MinisignSignature& signature);

// The same over bytes held in memory.
core::Status verify_minisign(const MinisignKey& key, const MinisignSignature& signature,
                             std::string_view contents);

// minisign's way of printing a key id (hex, most significant byte first).
std::string key_id_text(const KeyId& id);

}  // namespace quvo::updates
