/*
 * Reads JSON strictly in two stages. The parser feeds events to a handler that builds the document
 * and stops at a repeated key or excessive nesting; a record reader then looks up declared fields
 * in a parsed value. Both keep the first error message they meet, so callers see the original
 * cause and not its consequences. The reader's getters share one lookup, and a failure in any of
 * them marks the whole record as failed.
 */
#include "core/json.h"

#include <cmath>
#include <limits>
#include <utility>

namespace quvo::core {
namespace {

// Builds the document like nlohmann's own DOM parser, refusing a key that an object already has.
class StrictSax : public nlohmann::json_sax<Json> {
 public:
  explicit StrictSax(Json& root) : root_(root) {}

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool v) override { return put(Json(v)); }
  bool number_integer(number_integer_t v) override { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
  bool string(string_t& v) override { return put(Json(std::move(v))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override { return close(); }
  // Refusing here, before the value arrives, keeps the first value from being overwritten:
  // {"a":1,"a":2} stops at the second "a". An accepted key waits in key_ until place() uses it.
  bool key(string_t& k) override {
    Json& obj = *stack_.back();
    if (obj.contains(k)) {
      error_ = "duplicate key \"" + k + "\"";
      return false;
    }
    key_ = std::move(k);
    return true;
  }
  // An earlier message from this handler takes precedence over the parser's own.
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    if (error_.empty()) error_ = ex.what();
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  // Puts a value where the document currently stands: as the root when no container is open, at
  // the end of an open array, or under the pending key of an open object. The returned address
  // lets open() descend into a new container.
  Json* place(Json v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    Json& slot = parent[key_];
    slot = std::move(v);
    return &slot;
  }
  bool put(Json v) {
    place(std::move(v));
    return true;
  }
  bool open(Json v) {
    // Checked before the value is placed, so the document never holds more than the limit.
    if (stack_.size() >= k_max_json_depth) {
      error_ = "JSON nested deeper than " + std::to_string(k_max_json_depth) + " levels";
      return false;
    }
    // These pointers stay valid because only the innermost container grows; a parent array gets no
    // new element until its child is closed and popped. With 256 containers open, the next opening
    // is refused, while plain values still fit.
    stack_.push_back(place(std::move(v)));
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Json*> stack_;
  std::string key_;
  std::string error_;
};

}  // namespace

// The caller gets either the whole document or an error; a partly built root is dropped on
// failure.
Result<Json> parse_json_strict(std::string_view text) {
  Json root;
  StrictSax sax(root);
  const bool ok =
      Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                      /*strict=*/true, /*ignore_comments=*/false);
  if (!ok) return Error{sax.error().empty() ? "invalid JSON" : sax.error()};
  return root;
}

std::string dump_compact(const OrderedJson& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string dump_compact(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Resolves all fields once into values_, which runs parallel to fields_. It stores pointers into
// the record, so the record must outlive the reader and stay unchanged while it is used.
RecordReader::RecordReader(const Json& record, std::initializer_list<Field> fields,
                           bool allow_array)
    : fields_(fields), values_(fields_.size(), nullptr) {
  if (record.is_object()) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const auto it = record.find(std::string(fields_[i].key));
      if (it != record.end()) values_[i] = &*it;
    }
  } else if (allow_array && record.is_array()) {
    // Positions stand for keys here, so optional fields must be present too, as null if they have
    // no value.
    if (record.size() != fields_.size()) {
      fail("expected " + std::to_string(fields_.size()) + " values");
      return;
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) values_[i] = &record[i];
  } else {
    fail("expected an object");
  }
  // Runs only while no error is set, and stops at the first missing field. A required field
  // holding null counts as present here; a typed getter such as text() then rejects it for its
  // type.
  for (std::size_t i = 0; i < fields_.size() && ok(); ++i) {
    if (!fields_[i].optional && values_[i] == nullptr) {
      fail("missing field `" + std::string(fields_[i].key) + "`");
    }
  }
}

// Later failures leave the first message in place.
void RecordReader::fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
}

// Asking for a key that was not declared to the constructor is a failure, even for the nullable
// getters and even if the record contains it.
const Json* RecordReader::find(std::string_view key, bool optional) {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].key == key) {
      if (!values_[i] && !optional) fail("missing field `" + std::string(key) + "`");
      return values_[i];
    }
  }
  fail("unknown field `" + std::string(key) + "`");
  return nullptr;
}

const Json* RecordReader::value(std::string_view key) { return find(key, false); }

std::optional<std::string> RecordReader::text(std::string_view key) {
  const Json* v = find(key, false);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    fail("invalid type for `" + std::string(key) + "`: expected a string");
    return std::nullopt;
  }
  return v->get<std::string>();
}

std::optional<bool> RecordReader::boolean(std::string_view key) {
  const Json* v = find(key, false);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) {
    fail("invalid type for `" + std::string(key) + "`: expected a boolean");
    return std::nullopt;
  }
  return v->get<bool>();
}

std::optional<std::uint64_t> RecordReader::u64(std::string_view key) {
  const Json* v = find(key, false);
  if (!v) return std::nullopt;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  // The parser stores non-negative integers as unsigned, but a value built in code from a signed
  // int is stored as signed; 5 is accepted either way. Negative numbers and floats such as 5.0
  // fail.
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(v->get<std::int64_t>());
  }
  fail("invalid value for `" + std::string(key) + "`: expected an unsigned integer");
  return std::nullopt;
}

// Type and sign are checked by u64() first, so only the upper bound is left: 65535 passes, 65536
// fails.
std::optional<std::uint16_t> RecordReader::u16(std::string_view key) {
  const auto v = u64(key);
  if (!v) return std::nullopt;
  if (*v > std::numeric_limits<std::uint16_t>::max()) {
    fail("invalid value for `" + std::string(key) + "`: expected an integer from 0 to 65535");
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(*v);
}

std::optional<double> RecordReader::number(std::string_view key) {
  const Json* v = find(key, false);
  if (!v) return std::nullopt;
  if (!v->is_number()) {
    fail("invalid type for `" + std::string(key) + "`: expected a number");
    return std::nullopt;
  }
  return v->get<double>();
}

// Three results must be told apart: a string gives a filled inner value, missing or null gives an
// empty inner value, and a wrong type gives an empty outer one and marks the record failed.
std::optional<std::optional<std::string>> RecordReader::nullable_text(std::string_view key) {
  const Json* v = find(key, true);
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) {
    fail("invalid type for `" + std::string(key) + "`: expected a string or null");
    return std::nullopt;
  }
  return std::optional<std::string>{v->get<std::string>()};
}

const Json* RecordReader::nullable_value(std::string_view key) {
  const Json* v = find(key, true);
  return (v && !v->is_null()) ? v : nullptr;
}

}  // namespace quvo::core
