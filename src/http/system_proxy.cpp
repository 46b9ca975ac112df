/*
 * Reads the desktop's HTTP proxy from GSettings, checking that both schemas exist before opening
 * any settings object. Host and port are filled in whatever the mode, so a caller has to look at
 * enabled before using them.
 */
#include "http/system_proxy.h"

#include <gio/gio.h>

#include <cstring>

#include "core/glib_ptr.h"

namespace quvo::http {

std::optional<OsProxy> query_os_proxy() {
  using SchemaPtr = core::GPtr<GSettingsSchema, &g_settings_schema_unref>;
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return std::nullopt;
  // GSettings aborts on a schema that is not installed: look both up first.
  const SchemaPtr schema(g_settings_schema_source_lookup(source, "org.gnome.system.proxy", TRUE));
  const SchemaPtr http_schema(
      g_settings_schema_source_lookup(source, "org.gnome.system.proxy.http", TRUE));
  if (!schema || !http_schema) return std::nullopt;

  const core::GObjectPtr<GSettings> proxy(g_settings_new("org.gnome.system.proxy"));
  const core::GObjectPtr<GSettings> http(g_settings_get_child(proxy.get(), "http"));
  OsProxy os;
  const core::GCharPtr mode(g_settings_get_string(proxy.get(), "mode"));
  // Modes such as "none" and "auto" give false, as does a missing string.
  os.enabled = mode && std::strcmp(mode.get(), "manual") == 0;
  const core::GCharPtr host(g_settings_get_string(http.get(), "host"));
  os.host = host ? host.get() : "";
  // Copied without a range check; 0 can come through.
  os.port = g_settings_get_int(http.get(), "port");
  return os;
}

}  // namespace quvo::http
