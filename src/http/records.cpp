#include "http/records.h"

namespace quvo::http {

core::OrderedJson to_json(const NativeResponseInfo& info) {
  core::OrderedJson headers = core::OrderedJson::object();
  for (const auto& [name, value] : info.headers) headers[name] = value;
  core::OrderedJson out = core::OrderedJson::object();
  out["body"] = info.body;
  out["contentType"] = info.content_type;
  out["status"] = info.status;
  out["statusText"] = info.status_text;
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
  if (!r.ok()) return core::Error{r.error()};
  part.kind = std::move(*kind);
  part.field_name = std::move(*field);
  part.value = std::move(*value);
  part.file_path = std::move(*path);
  part.file_name = std::move(*name);
  return part;
}

core::Result<SendRequestArgs> read_send_request_args(const core::Json& args) {
  core::RecordReader r(args,
                       {{"requestId"},
                        {"method"},
                        {"url"},
                        {"headers"},
                        {"body", true},
                        {"multipartParts", true},
                        {"useSystemProxy"},
                        {"customProxyUrl", true},
                        {"customProxyUsername", true},
                        {"customProxyPassword", true},
                        {"logRequest"}},
                       false);
  SendRequestArgs out;
  auto id = r.text("requestId");
  auto method = r.text("method");
  auto url = r.text("url");
  const core::Json* headers = r.value("headers");
  auto body = r.nullable_text("body");
  const core::Json* parts = r.nullable_value("multipartParts");
  auto system = r.boolean("useSystemProxy");
  auto proxy = r.nullable_text("customProxyUrl");
  auto user = r.nullable_text("customProxyUsername");
  auto password = r.nullable_text("customProxyPassword");
  auto log = r.boolean("logRequest");
  if (headers && !headers->is_object()) r.fail("invalid type for `headers`: expected an object");
  if (parts && !parts->is_array()) r.fail("invalid type for `multipartParts`: expected a list");
  if (!r.ok()) return core::Error{r.error()};
  for (const auto& [name, value] : headers->items()) {
    if (!value.is_string())
      return core::Error{"invalid type for header `" + name + "`: expected a string"};
    out.headers.emplace_back(name, value.get<std::string>());
  }
  if (parts) {
    out.multipart_parts.emplace();
    for (const auto& part : *parts) {
      auto read = read_multipart_part(part);
      if (!read.ok()) return core::Error{"invalid `multipartParts`: " + read.error()};
      out.multipart_parts->push_back(std::move(read.value()));
    }
  }
  out.request_id = std::move(*id);
  out.method = std::move(*method);
  out.url = std::move(*url);
  out.body = std::move(*body);
  out.use_system_proxy = *system;
  out.custom_proxy_url = std::move(*proxy);
  out.custom_proxy_username = std::move(*user);
  out.custom_proxy_password = std::move(*password);
  out.log_request = *log;
  return out;
}

}  // namespace quvo::http
