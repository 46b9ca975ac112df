#include "shell/asset_scheme.h"

#include "core/glib_ptr.h"
#include "shell/webkit_ptr.h"

namespace quvo::shell {
namespace {

void serve_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const AssetStore*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  ServedFile file = serve_asset(*assets, path ? path : "");
  if (file.status != 200) {
    file.body = "Not found in the stored interface";
    file.content_type = "text/plain";
  }
  const gsize size = file.body.size();
  const core::GBytesPtr bytes(g_bytes_new(file.body.data(), size));
  const core::GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  const core::GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(file.status),
                                        file.status == 200 ? "OK" : "Internal Server Error");
  webkit_uri_scheme_response_set_content_type(response.get(), file.content_type.c_str());
  // Also as a header, so the page's own requests see the type (the response takes the headers).
  SoupHeadersPtr headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
  soup_message_headers_replace(headers.get(), "Content-Type", file.content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers.release());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetStore& assets) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, k_app_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, k_app_scheme);
  webkit_web_context_register_uri_scheme(context, k_app_scheme, serve_scheme_request,
                                         const_cast<AssetStore*>(&assets), nullptr);
}

}  // namespace quvo::shell
