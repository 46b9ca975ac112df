/*
 * Turns minisign key and signature text into fixed-size byte arrays and checks Ed25519 signatures
 * with libsodium. Both parsers work alike: trim, unwrap an outer Base64 layer when the text does
 * not start with a comment line, split into lines, then decode and measure. The three-part check
 * compares key ids, then the file signature, then hands over to verify_trusted_comment, so an ok
 * status means that all of them held. FileDigest supplies the hash for the prehashed form; it
 * takes pieces in file order and is finished once.
 */
#include "updates/minisign.h"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <vector>

namespace quvo::updates {
namespace {

// This prefix is only tested for, while the length of k_trusted is also cut off the line, so its
// closing space has to be part of it.
constexpr std::string_view k_untrusted = "untrusted comment:";
constexpr std::string_view k_trusted = "trusted comment: ";

// The static local makes sodium_init run once even with several threads calling. It answers 1 when
// the library was already started, hence the test for >= 0.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Strict decoding: with no ignore set and no end pointer, libsodium fails on a character outside
// the alphabet, an inner line break included, and this variant requires the padding.
std::optional<std::vector<std::uint8_t>> base64(std::string_view text) {
  if (!sodium_ready()) return std::nullopt;
  // Four characters give three bytes, and the extra 3 covers a partial group: 56 characters get 45
  // bytes of room for the 42 that come out.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

// The views point into `text`, so the caller's string must outlive them. Blank lines at the end
// are dropped, but inner ones stay and count: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    // Needed before the next step: npos + 1 wraps to 0, which would remove nothing and loop for
    // ever.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

core::Error malformed_key(std::string_view why) {
  return core::Error{"the update's public key is not a minisign key: " + std::string(why)};
}
core::Error malformed_signature(std::string_view why) {
  return core::Error{"the update's signature is not a minisign signature: " + std::string(why)};
}

}  // namespace

// The id is stored least significant byte first, so the bytes are walked backwards. An id of 1
// followed by seven zero bytes becomes "0000000000000001" and is returned as "1".
std::string key_id_text(const KeyId& id) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    out += hex[*it >> 4];
    out += hex[*it & 15];
  }
  // As minisign writes it in its key files' comments: no leading zeros.
  const auto first = out.find_first_not_of('0');
  // An id of zeros has no first significant digit and still prints one "0".
  return first == std::string::npos ? "0" : out.substr(first);
}

// Takes three forms: the file's text, that text in Base64, or the bare key line. The last two both
// decode as Base64, and the decoded size tells them apart: exactly 42 bytes is the key itself, so
// the text is kept undecoded for the steps below.
core::Result<MinisignKey> parse_minisign_key(std::string_view text) {
  text = trimmed(text);
  std::string file(text);
  if (!text.starts_with(k_untrusted)) {
    // The Base64 form of the whole file, or the bare key line.
    if (auto decoded = base64(text); decoded && decoded->size() != 42)
      file.assign(decoded->begin(), decoded->end());
  }
  const auto all = lines(file);
  // The key is the last line in each form. Empty input leaves an empty line, which fails the size
  // check below.
  std::string_view key_line = all.empty() ? std::string_view() : all.back();
  if (all.size() == 2 && !all[0].starts_with(k_untrusted))
    return malformed_key("the first line is not a comment");
  if (all.size() > 2) return malformed_key("too many lines");
  const auto bytes = base64(trimmed(key_line));
  // 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the public key, which explains
  // the offsets 2 and 10 in the copies.
  if (!bytes || bytes->size() != 42) return malformed_key("the key line is not 42 bytes of Base64");
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') return malformed_key("the key is not Ed25519");
  MinisignKey key;
  std::memcpy(key.key_id.data(), bytes->data() + 2, 8);
  std::memcpy(key.key.data(), bytes->data() + 10, 32);
  return key;
}

// Unlike a key, a signature has no bare one-line form, so text without the comment line must
// decode or is refused at once.
core::Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
  text = trimmed(text);
  std::string file(text);
  if (!text.starts_with(k_untrusted)) {
    const auto decoded = base64(text);
    if (!decoded) return malformed_signature("neither a signature file nor its Base64 form");
    file.assign(decoded->begin(), decoded->end());
  }
  const auto all = lines(file);
  if (all.size() != 4) return malformed_signature("a signature file has four lines");
  if (!all[0].starts_with(k_untrusted)) return malformed_signature("no untrusted comment line");
  if (!all[2].starts_with(k_trusted)) return malformed_signature("no trusted comment line");
  const auto sig = base64(trimmed(all[1]));
  // 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature.
  if (!sig || sig->size() != 74) return malformed_signature("the signature line is not 74 bytes");
  MinisignSignature out;
  // The case of the second letter picks what was signed: "ED" the hash, "Ed" the file's own bytes,
  // which leaves prehashed false.
  if ((*sig)[0] == 'E' && (*sig)[1] == 'D') {
    out.prehashed = true;
  } else if (!((*sig)[0] == 'E' && (*sig)[1] == 'd')) {
    return malformed_signature("unknown signature algorithm");
  }
  std::memcpy(out.key_id.data(), sig->data() + 2, 8);
  std::memcpy(out.signature.data(), sig->data() + 10, 64);
  // Not trimmed, because the global signature covers these exact bytes.
  out.trusted_comment = std::string(all[2].substr(k_trusted.size()));
  // This line is a plain signature with no algorithm or key id in front, so it is copied from
  // offset 0.
  const auto global = base64(trimmed(all[3]));
  if (!global || global->size() != 64)
    return malformed_signature("the global signature line is not 64 bytes");
  std::memcpy(out.global_signature.data(), global->data(), 64);
  return out;
}

// The hash state lives in a raw byte array, so the header needs no libsodium type; the assertion
// stops the build if the state outgrows it. The length 64 must match the one used in finish().
FileDigest::FileDigest() {
  static_assert(sizeof(crypto_generichash_state) <= sizeof(state_));
  (void)sodium_ready();
  crypto_generichash_init(reinterpret_cast<crypto_generichash_state*>(state_.data()), nullptr, 0,
                          64);
}

void FileDigest::update(std::string_view bytes) {
  crypto_generichash_update(reinterpret_cast<crypto_generichash_state*>(state_.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Closes the hash state, so neither update() nor a second finish() may follow on the same object.
std::array<std::uint8_t, 64> FileDigest::finish() {
  std::array<std::uint8_t, 64> out{};
  crypto_generichash_final(reinterpret_cast<crypto_generichash_state*>(state_.data()), out.data(),
                           out.size());
  return out;
}

core::Status verify_minisign(const MinisignKey& key, const MinisignSignature& signature,
                             const std::array<std::uint8_t, 64>& digest,
                             std::string_view contents) {
  if (!sodium_ready())
    return core::Error{"the signature cannot be checked: libsodium failed to start"};
  // Comparing ids first gives a clear message for a wrong key; a match proves nothing yet, the
  // Ed25519 checks do.
  if (signature.key_id != key.key_id)
    return core::Error{"the update's signature was made with another key (key id " +
                       key_id_text(signature.key_id) + "; this build trusts " +
                       key_id_text(key.key_id) + ")"};
  // In the prehashed form the 64 digest bytes are themselves the signed message, and `contents` is
  // not looked at.
  const unsigned char* message =
      signature.prehashed ? digest.data() : reinterpret_cast<const unsigned char*>(contents.data());
  const std::size_t length = signature.prehashed ? digest.size() : contents.size();
  if (crypto_sign_verify_detached(signature.signature.data(), message, length, key.key.data()) != 0)
    return core::Error{
        "the update's signature does not match the downloaded file (minisign "
        "signature check failed)"};
  return verify_trusted_comment(key, signature);
}

core::Status verify_trusted_comment(const MinisignKey& key, const MinisignSignature& signature) {
  if (!sodium_ready())
    return core::Error{"the signature cannot be checked: libsodium failed to start"};
  // The signed message is the 64 raw signature bytes followed directly by the comment without its
  // prefix, so a 10-byte comment makes 74 bytes. This ties the comment to one file signature: it
  // cannot be moved to another.
  std::string global(reinterpret_cast<const char*>(signature.signature.data()),
                     signature.signature.size());
  global += signature.trusted_comment;
  if (crypto_sign_verify_detached(signature.global_signature.data(),
                                  reinterpret_cast<const unsigned char*>(global.data()),
                                  global.size(), key.key.data()) != 0)
    return core::Error{
        "the update's signature has an altered trusted comment (minisign global "
        "signature check failed)"};
  return core::ok_status();
}

core::Status verify_minisign(const MinisignKey& key, const MinisignSignature& signature,
                             std::string_view contents) {
  // Hashed even for the legacy form, so that one call serves both; the other overload picks the
  // input it needs.
  FileDigest digest;
  digest.update(contents);
  return verify_minisign(key, signature, digest.finish(), contents);
}

}  // namespace quvo::updates
