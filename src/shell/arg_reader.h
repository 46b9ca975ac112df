#pragma once
// Reading a command's arguments by kind: one reader for the native commands and the plugin
// commands alike, so both refuse a wrong argument with the same texts. The getters are called
// in the command's own order; the first argument that is refused is remembered with the
// shell's argument error (it names the key, the command and the reason), and every getter
// after it answers nullopt without looking, so the error always names the first refused key.
// Pure: no I/O, no display.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace quvo::shell {

// A one-way channel created by the calling script, as the bridge serialises it:
// {"__quvoChannel": id}.
struct ChannelRef {
  std::uint64_t id = 0;
  bool operator==(const ChannelRef&) const = default;
};

inline constexpr std::string_view k_channel_key = "__quvoChannel";

class ArgReader {
 public:
  // args: the call's argument object; null stands for no object and reads as an empty one.
  ArgReader(std::string_view command, const core::Json& args);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Optional kinds: the outer nullopt means refused, the inner one absent or null.
  std::optional<std::string> text(std::string_view key);
  std::optional<std::optional<std::string>> optional_text(std::string_view key);
  std::optional<bool> boolean(std::string_view key);
  std::optional<std::optional<bool>> optional_boolean(std::string_view key);
  std::optional<std::uint64_t> count(std::string_view key);
  std::optional<std::optional<std::uint64_t>> optional_count(std::string_view key);
  std::optional<std::optional<int>> optional_int(std::string_view key);
  std::optional<std::vector<std::string>> text_list(std::string_view key);
  std::optional<ChannelRef> channel(std::string_view key);
  // A list, as given; the inner nullopt for absent or null.
  std::optional<std::optional<core::Json>> optional_list(std::string_view key);
  // Any value, as given; null when absent.
  std::optional<core::Json> any(std::string_view key);

 protected:
  using TypeCheck = bool (core::Json::*)() const noexcept;

  // The value under key (nullptr when absent); false when this read must not go on (an
  // earlier refusal, or an argument body that is not an object).
  bool look(std::string_view key, const core::Json*& value);
  // A required value of the checked type, or nullptr once refused.
  const core::Json* required(std::string_view key, TypeCheck is, std::string_view expected);
  // False when refused; value is nullptr for an absent or null one.
  bool optional(std::string_view key, TypeCheck is, std::string_view expected,
                const core::Json*& value);
  void refuse(std::string_view key, std::string_view reason);
  static std::string wrong_type(const core::Json& value, std::string_view expected);

 private:
  std::string command_;
  const core::Json& args_;
  std::string error_;
};

}  // namespace quvo::shell
