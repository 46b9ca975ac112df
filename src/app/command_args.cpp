#include "app/command_args.h"

#include <utility>

#include "http/records.h"
#include "shell/command_errors.h"

namespace quvo::app {
namespace {

std::string wrong_type(const core::Json& value, std::string_view expected) {
  return "invalid type: " + std::string(value.type_name()) + ", expected " + std::string(expected);
}

}  // namespace

ArgReader::ArgReader(std::string_view command, const core::Json& args)
    : command_(command), args_(args) {}

void ArgReader::refuse(std::string_view key, std::string_view reason) {
  if (error_.empty()) error_ = shell::invalid_args_message(command_, key, reason);
}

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

const core::Json* ArgReader::required(std::string_view key, TypeCheck is,
                                      std::string_view expected) {
  const core::Json* v = nullptr;
  if (!look(key, v)) return nullptr;
  if (!v) {
    refuse(key, "missing required key " + std::string(key));
  } else if (!(v->*is)()) {
    refuse(key, wrong_type(*v, expected));
    v = nullptr;
  }
  return v;
}

bool ArgReader::optional(std::string_view key, TypeCheck is, std::string_view expected,
                         const core::Json*& value) {
  if (!look(key, value)) return false;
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
  if (!v) return std::optional<std::string>{};
  return std::optional<std::string>{v->get<std::string>()};
}

std::optional<bool> ArgReader::boolean(std::string_view key) {
  if (const core::Json* v = required(key, &core::Json::is_boolean, "a boolean"))
    return v->get<bool>();
  return std::nullopt;
}

std::optional<std::optional<std::uint64_t>> ArgReader::optional_count(std::string_view key) {
  const core::Json* v = nullptr;
  if (!look(key, v)) return std::nullopt;
  if (!v || v->is_null()) return std::optional<std::uint64_t>{};
  constexpr std::string_view expected = "an integer of 0 or more";
  if (v->is_number_unsigned()) return std::optional<std::uint64_t>{v->get<std::uint64_t>()};
  if (v->is_number_integer()) {  // only negative integers land here
    refuse(key, "invalid value: a negative integer, expected " + std::string(expected));
  } else if (v->is_number_float() && v->get<double>() >= 18446744073709551616.0) {
    // A whole number past 2^64 - 1 is read as a floating-point number: say what it is.
    refuse(key, "invalid value: a number too large (above 18446744073709551615), expected " +
                    std::string(expected));
  } else if (v->is_number_float()) {
    refuse(key, "invalid type: a number with a fraction or an exponent, expected " +
                    std::string(expected));
  } else {
    refuse(key, wrong_type(*v, expected));
  }
  return std::nullopt;
}

std::optional<http::HeaderList> ArgReader::headers(std::string_view key) {
  const core::Json* v =
      required(key, &core::Json::is_object, "an object of header names to strings");
  if (!v) return std::nullopt;
  http::HeaderList out;
  for (const auto& [name, value] : v->items()) {
    if (!value.is_string()) {
      refuse(key, "invalid type: " + std::string(value.type_name()) + " for header `" + name +
                      "`, expected a string");
      return std::nullopt;
    }
    out.emplace_back(name, value.get<std::string>());
  }
  return out;
}

std::optional<std::optional<std::vector<http::MultipartPartPayload>>> ArgReader::part_list(
    std::string_view key) {
  using Parts = std::vector<http::MultipartPartPayload>;
  const core::Json* v = nullptr;
  if (!optional(key, &core::Json::is_array, "a list of multipart parts or null", v))
    return std::nullopt;
  if (!v) return std::optional<Parts>{};
  Parts parts;
  for (std::size_t i = 0; i < v->size(); ++i) {
    auto part = http::read_multipart_part((*v)[i]);
    if (!part) {
      refuse(key, "invalid multipart part " + std::to_string(i) + ": " + part.error());
      return std::nullopt;
    }
    parts.push_back(std::move(part.value()));
  }
  return std::optional<Parts>{std::move(parts)};
}

std::optional<response_display::ResponseDisplayEntry> ArgReader::display_entry(
    std::string_view key) {
  const core::Json* v = required(key, &core::Json::is_object, "a response display entry object");
  if (!v) return std::nullopt;
  auto entry = response_display::read_entry(*v);
  if (!entry) {
    refuse(key, "invalid response display entry: " + entry.error());
    return std::nullopt;
  }
  return std::move(entry.value());
}

std::optional<ChannelRef> ArgReader::channel(std::string_view key) {
  const std::string expected = "a channel ({\"" + std::string(k_channel_key) + "\": id})";
  const core::Json* v = required(key, &core::Json::is_object, expected);
  if (!v) return std::nullopt;
  const auto id = v->find(std::string(k_channel_key));
  if (v->size() != 1 || id == v->end() || !id->is_number_unsigned()) {
    refuse(key, "invalid value: not a channel reference, expected " + expected);
    return std::nullopt;
  }
  return ChannelRef{id->get<std::uint64_t>()};
}

}  // namespace quvo::app
