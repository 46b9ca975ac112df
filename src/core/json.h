#pragma once
// Strict JSON reading for native records, and the compact ordered writer.
//
// Records are read tolerantly in one way only: keys in any order and unknown keys ignored.
// Everything else is strict: a key given twice anywhere, a missing required key, or a value of
// the wrong type or range rejects the whole record. Where a record allows it, a JSON array of
// its values in key order reads as the record too.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace quvo::core {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The deepest nesting of arrays and objects the strict reader accepts: far more than any
// record holds, and little enough that the recursive copy, comparison and writing of
// nlohmann's values stay well within a thread's stack.
inline constexpr std::size_t k_max_json_depth = 256;

// Parses one whole JSON text (white space around it allowed). Rejects repeated object keys,
// and nesting deeper than k_max_json_depth ("JSON nested deeper than 256 levels").
Result<Json> parse_json_strict(std::string_view text);

// Compact JSON; invalid UTF-8 in strings is replaced rather than thrown on.
std::string dump_compact(const OrderedJson& value);
std::string dump_compact(const Json& value);

// Field access for one record. Typed getters answer nullopt for a missing field or a value of
// the wrong type or range, and the reader remembers the first such failure.
class RecordReader {
 public:
  struct Field {
    std::string_view key;
    bool optional = false;  // may be missing or null
  };

  // Object form, or (when allow_array) an array of exactly fields.size() values in key order.
  RecordReader(const Json& record, std::initializer_list<Field> fields, bool allow_array = true);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Required values.
  std::optional<std::string> text(std::string_view key);
  std::optional<bool> boolean(std::string_view key);
  std::optional<std::uint16_t> u16(std::string_view key);
  std::optional<std::uint64_t> u64(std::string_view key);
  std::optional<double> number(std::string_view key);
  const Json* value(std::string_view key);  // nullptr when missing

  // Optional values: the outer nullopt means a wrong type, the inner one missing or null.
  std::optional<std::optional<std::string>> nullable_text(std::string_view key);
  // Present and not null; nullptr for missing or null (no failure).
  const Json* nullable_value(std::string_view key);

  // Marks the record unreadable (for checks a caller makes on a nested value).
  void fail(std::string message);

 private:
  const Json* find(std::string_view key, bool optional);
  std::vector<Field> fields_;
  std::vector<const Json*> values_;
  std::string error_;
};

}  // namespace quvo::core
