/*
 * Turns responses into ordered JSON and multipart part records into structs. Both to_json
 * overloads end in the moving one, so the key order is set in a single place.
 */
#include "http/records.h"

namespace quvo::http {

core::OrderedJson to_json(const NativeResponseInfo& info) {
  // The caller's record must stay intact, so a copy is made for the other overload to empty.
  NativeResponseInfo copy = info;
  return to_json(std::move(copy));
}

core::OrderedJson to_json(NativeResponseInfo&& info) {
  core::OrderedJson headers = core::OrderedJson::object();
  // Assignment by key means a header name that repeats keeps its first position but ends with its
  // last value.
  for (auto& [name, value] : info.headers) headers[name] = std::move(value);
  core::OrderedJson out = core::OrderedJson::object();
  // Room for every key first: the ordered object is a vector whose growth would copy its
  // members, the body with them.
  out.get_ref<core::OrderedJson::object_t&>().reserve(7);
  out["body"] = std::move(info.body);
  out["contentType"] = std::move(info.content_type);
  out["status"] = info.status;
  out["statusText"] = std::move(info.status_text);
  out["timeMs"] = info.time_ms;
  out["sizeBytes"] = info.size_bytes;
  out["headers"] = std::move(headers);
  return out;
}

core::Result<MultipartPartPayload> read_multipart_part(const core::Json& record) {
  core::RecordReader r(
      record, {{"kind"}, {"fieldName"}, {"value", true}, {"filePath", true}, {"fileName", true}});
  MultipartPartPayload part;
  auto kind = r.text("kind");
  auto field = r.text("fieldName");
  auto value = r.nullable_text("value");
  auto path = r.nullable_text("filePath");
  auto name = r.nullable_text("fileName");
  // One check covers all five reads, and it has to come before the dereferences below. The
  // nullable fields still hold an optional after theirs, so a null stays distinct from an empty
  // string.
  if (!r.ok()) return core::Error{r.error()};
  part.kind = std::move(*kind);
  part.field_name = std::move(*field);
  part.value = std::move(*value);
  part.file_path = std::move(*path);
  part.file_name = std::move(*name);
  return part;
}

}  // namespace quvo::http
