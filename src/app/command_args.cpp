/*
 * Turns the structured JSON arguments of the native commands into typed values. Each method
 * fetches the value through the inherited reader, converts it, and on a mismatch passes the reason
 * to refuse() and returns an empty optional. One bad element refuses the whole argument, so a
 * caller never receives a partial list.
 */
#include "app/command_args.h"

#include <utility>

#include "http/records.h"

namespace quvo::app {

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
  // Two levels of optional keep two cases apart: an empty outer one means refused, while a set
  // outer one holding an empty inner one means that no list was given. An empty array is a third
  // case, a list of no parts.
  if (!optional(key, &core::Json::is_array, "a list of multipart parts or null", v))
    return std::nullopt;
  if (!v) return std::optional<Parts>{};
  Parts parts;
  for (std::size_t i = 0; i < v->size(); ++i) {
    auto part = http::read_multipart_part((*v)[i]);
    if (!part) {
      // The index counts from 0, so a bad second part is reported as part 1.
      refuse(key, "invalid multipart part " + std::to_string(i) + ": " + part.error());
      return std::nullopt;
    }
    parts.push_back(std::move(part.value()));
  }
  return std::optional<Parts>{std::move(parts)};
}

std::optional<response_display::ResponseDisplayEntry> ArgReader::display_entry(
    std::string_view key) {
  // The store's read form: an object, or an array of the entry's values in key order.
  const core::Json* v =
      required(key, &core::Json::is_structured, "a response display entry object or array");
  if (!v) return std::nullopt;
  auto entry = response_display::read_entry(*v);
  if (!entry) {
    refuse(key, "invalid response display entry: " + entry.error());
    return std::nullopt;
  }
  return std::move(entry.value());
}

}  // namespace quvo::app
