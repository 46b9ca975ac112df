/*
 * Each getter fetches its value through look, checks the JSON type and converts it. Most go by way
 * of required or optional, which differ in how they treat an absent or null value. A failed check
 * goes to refuse, which stores the message, and from then on look returns false, which turns the
 * remaining getters into nullopt. A caller can therefore read all its arguments in a row and test
 * ok() once at the end.
 */
#include "shell/arg_reader.h"

#include <climits>
#include <utility>

#include "shell/command_errors.h"

namespace quvo::shell {

std::string ArgReader::wrong_type(const core::Json& value, std::string_view expected) {
  return "invalid type: " + std::string(value.type_name()) + ", expected " + std::string(expected);
}

// The arguments are held by reference, so the JSON value must outlive the reader; the command name
// is copied.
ArgReader::ArgReader(std::string_view command, const core::Json& args)
    : command_(command), args_(args) {}

void ArgReader::refuse(std::string_view key, std::string_view reason) {
  // An empty error_ is what ok() tests, so the first message both marks the failure and blocks
  // later ones.
  if (error_.empty()) error_ = invalid_args_message(command_, key, reason);
}

// A true result with a null value means the key is absent, which is not yet an error: the caller
// decides that.
bool ArgReader::look(std::string_view key, const core::Json*& value) {
  value = nullptr;
  if (!ok()) return false;
  if (args_.is_null()) return true;
  if (!args_.is_object()) {
    refuse(key, wrong_type(args_, "an object of arguments"));
    return false;
  }
  const auto it = args_.find(std::string(key));
  if (it != args_.end()) value = &*it;
  return true;
}

// An explicit null counts as present here and fails the type check: a null text is refused with
// "invalid type: null, expected a string", not as a missing key.
const core::Json* ArgReader::required(std::string_view key, TypeCheck is,
                                      std::string_view expected) {
  const core::Json* v = nullptr;
  if (!look(key, v)) return nullptr;
  if (!v) {
    refuse(key, "missing required key " + std::string(key));
  } else if (!(v->*is)()) {
    refuse(key, wrong_type(*v, expected));
    // Cleared so that the caller sees the refusal as nullptr.
    v = nullptr;
  }
  return v;
}

bool ArgReader::optional(std::string_view key, TypeCheck is, std::string_view expected,
                         const core::Json*& value) {
  if (!look(key, value)) return false;
  // Null is folded into absent before the type check, which would otherwise refuse it.
  if (value && value->is_null()) value = nullptr;
  if (value && !(value->*is)()) {
    refuse(key, wrong_type(*value, expected));
    value = nullptr;
    return false;
  }
  return true;
}

std::optional<std::string> ArgReader::text(std::string_view key) {
  if (const core::Json* v = required(key, &core::Json::is_string, "a string"))
    return v->get<std::string>();
  return std::nullopt;
}

std::optional<std::optional<std::string>> ArgReader::optional_text(std::string_view key) {
  const core::Json* v = nullptr;
  if (!optional(key, &core::Json::is_string, "a string or null", v)) return std::nullopt;
  // The outer optional is filled and the inner one empty: accepted, but no value. A plain nullopt
  // would read as refused.
  if (!v) return std::optional<std::string>{};
  return std::optional<std::string>{v->get<std::string>()};
}

std::optional<bool> ArgReader::boolean(std::string_view key) {
  if (const core::Json* v = required(key, &core::Json::is_boolean, "a boolean"))
    return v->get<bool>();
  return std::nullopt;
}

// The order of the tests picks the message: 5 is accepted, -1 is a negative integer, 1e20 is too
// large, and 1.5 or 1e3 falls to the fraction or exponent case.
std::optional<std::optional<std::uint64_t>> ArgReader::optional_count(std::string_view key) {
  const core::Json* v = nullptr;
  if (!look(key, v)) return std::nullopt;
  if (!v || v->is_null()) return std::optional<std::uint64_t>{};
  constexpr std::string_view k_expected = "an integer of 0 or more";
  if (v->is_number_unsigned()) return std::optional<std::uint64_t>{v->get<std::uint64_t>()};
  if (v->is_number_integer()) {  // only negative integers land here
    refuse(key, "invalid value: a negative integer, expected " + std::string(k_expected));
  } else if (v->is_number_float() && v->get<double>() >= 18446744073709551616.0) {
    // A whole number past 2^64 - 1 is read as a floating-point number: say what it is.
    refuse(key, "invalid value: a number too large (above 18446744073709551615), expected " +
                    std::string(k_expected));
  } else if (v->is_number_float()) {
    refuse(key, "invalid type: a number with a fraction or an exponent, expected " +
                    std::string(k_expected));
  } else {
    refuse(key, wrong_type(*v, k_expected));
  }
  return std::nullopt;
}

std::optional<std::optional<bool>> ArgReader::optional_boolean(std::string_view key) {
  const core::Json* v = nullptr;
  if (!optional(key, &core::Json::is_boolean, "a boolean or null", v)) return std::nullopt;
  if (!v) return std::optional<std::optional<bool>>{std::in_place};
  return std::optional<bool>{v->get<bool>()};
}

// Looks up the key itself first, because optional_count answers the same for an absent key and a
// null one, and here each needs its own message.
std::optional<std::uint64_t> ArgReader::count(std::string_view key) {
  const core::Json* v = nullptr;
  if (!look(key, v)) return std::nullopt;
  if (!v) {
    refuse(key, "missing required key " + std::string(key));
    return std::nullopt;
  }
  auto read = optional_count(key);
  if (!read || !*read) {
    // A filled outer optional means the value was null, which optional_count accepts; in the other
    // case it has already refused.
    if (read) refuse(key, wrong_type(*v, "an integer of 0 or more"));
    return std::nullopt;
  }
  return **read;
}

std::optional<std::optional<int>> ArgReader::optional_int(std::string_view key) {
  const core::Json* v = nullptr;
  constexpr std::string_view k_expected = "an integer";
  if (!optional(key, &core::Json::is_number_integer, k_expected, v)) return std::nullopt;
  if (!v) return std::optional<std::optional<int>>{std::in_place};
  // Unsigned values are compared as unsigned: read as a signed number, 18446744073709551615 would
  // turn into -1 and pass the range test.
  if (v->is_number_unsigned()
          ? v->get<std::uint64_t>() > INT_MAX
          : (v->get<std::int64_t>() < INT_MIN || v->get<std::int64_t>() > INT_MAX)) {
    refuse(key, "invalid value: out of range, expected " + std::string(k_expected));
    return std::nullopt;
  }
  return std::optional<int>{v->get<int>()};
}

// One item of another type refuses the whole list, so a partial list is never returned; an empty
// list is accepted.
std::optional<std::vector<std::string>> ArgReader::text_list(std::string_view key) {
  const core::Json* v = required(key, &core::Json::is_array, "a list of strings");
  if (!v) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& item : *v) {
    if (!item.is_string()) {
      refuse(key, wrong_type(item, "a list of strings"));
      return std::nullopt;
    }
    out.push_back(item.get<std::string>());
  }
  return out;
}

// Only the list itself is checked, not its items. The result is a copy, independent of the
// arguments.
std::optional<std::optional<core::Json>> ArgReader::optional_list(std::string_view key) {
  const core::Json* v = nullptr;
  if (!optional(key, &core::Json::is_array, "a list or null", v)) return std::nullopt;
  if (!v) return std::optional<core::Json>{};
  return std::optional<core::Json>{*v};
}

// An absent key and an explicit null look the same to the caller; nullopt is left for a refusal.
std::optional<core::Json> ArgReader::any(std::string_view key) {
  const core::Json* v = nullptr;
  if (!look(key, v)) return std::nullopt;
  return v ? *v : core::Json(nullptr);
}

std::optional<ChannelRef> ArgReader::channel(std::string_view key) {
  const std::string expected = "a channel ({\"" + std::string(k_channel_key) + "\": id})";
  const core::Json* v = required(key, &core::Json::is_object, expected);
  if (!v) return std::nullopt;
  const auto id = v->find(std::string(k_channel_key));
  // The id must be the only key: {"__quvoChannel": 7} gives id 7, while a second key or an id of
  // -7 is refused. The end test comes before id is dereferenced.
  if (v->size() != 1 || id == v->end() || !id->is_number_unsigned()) {
    refuse(key, "invalid value: not a channel reference, expected " + expected);
    return std::nullopt;
  }
  return ChannelRef{id->get<std::uint64_t>()};
}

}  // namespace quvo::shell
