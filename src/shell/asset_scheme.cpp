#include "shell/asset_scheme.h"

#include <memory>
#include <utility>

#include "core/glib_ptr.h"
#include "shell/webkit_ptr.h"

namespace quvo::shell {
namespace {

// A kept answer, or a path under the answers' folder that is no longer (or never was) kept.
ServedFile serve_answer(KeptAnswers& answers, std::string_view path) {
  auto text = answers.take(path);
  if (!text) return ServedFile{404, "", "text/plain", "No such answer"};
  // A deflated frame (see answer_packing.h), read as bytes.
  return ServedFile{200, "", "application/octet-stream", std::move(*text)};
}

void serve_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* content = static_cast<const SchemeContent*>(data);
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  const std::string_view path = raw_path ? raw_path : "";
  const bool answer = path.starts_with(k_answer_path);
  ServedFile file =
      answer ? serve_answer(*content->answers, path) : serve_asset(*content->assets, path);
  if (file.status != 200 && !answer) {
    file.body = "Not found in the stored interface";
    file.content_type = "text/plain";
  }
  // The stream reads the body where it is: an answer can be tens of megabytes.
  auto* body = new std::string(std::move(file.body));
  const gsize size = body->size();
  const core::GBytesPtr bytes(g_bytes_new_with_free_func(
      body->data(), size, [](gpointer owned) { delete static_cast<std::string*>(owned); }, body));
  const core::GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  const core::GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(file.status),
                                        file.status == 200   ? "OK"
                                        : file.status == 404 ? "Not Found"
                                                             : "Internal Server Error");
  webkit_uri_scheme_response_set_content_type(response.get(), file.content_type.c_str());
  // Also as a header, so the page's own requests see the type (the response takes the headers).
  SoupHeadersPtr headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
  soup_message_headers_replace(headers.get(), "Content-Type", file.content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers.release());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const SchemeContent& content) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, k_app_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, k_app_scheme);
  webkit_web_context_register_uri_scheme(context, k_app_scheme, serve_scheme_request,
                                         const_cast<SchemeContent*>(&content), nullptr);
}

}  // namespace quvo::shell
