#include "http/system_proxy.h"

#include <gio/gio.h>

#include <cstring>

namespace quvo::http {

std::optional<OsProxy> query_os_proxy() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return std::nullopt;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE);
  if (!schema) return std::nullopt;
  GSettingsSchema* http_schema =
      g_settings_schema_source_lookup(source, "org.gnome.system.proxy.http", TRUE);
  if (!http_schema) {
    g_settings_schema_unref(schema);
    return std::nullopt;
  }
  g_settings_schema_unref(http_schema);
  g_settings_schema_unref(schema);

  GSettings* proxy = g_settings_new("org.gnome.system.proxy");
  GSettings* http = g_settings_get_child(proxy, "http");
  OsProxy os;
  gchar* mode = g_settings_get_string(proxy, "mode");
  os.enabled = mode && std::strcmp(mode, "manual") == 0;
  g_free(mode);
  gchar* host = g_settings_get_string(http, "host");
  os.host = host ? host : "";
  g_free(host);
  os.port = g_settings_get_int(http, "port");
  g_object_unref(http);
  g_object_unref(proxy);
  return os;
}

}  // namespace quvo::http
