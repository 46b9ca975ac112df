// A file manager for the tests: owns org.freedesktop.FileManager1 on the session bus and
// prints the items of each ShowItems call, one address a line. Prints "ready" once it owns
// the name.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* k_interface = R"xml(
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>)xml";

void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(method, "ShowItems") == 0) {
    GVariantIter* uris = nullptr;
    const gchar* startup = nullptr;
    // The "as" part yields a new iterator that is freed below, while "&s" borrows the string from
    // parameters, so startup must not be freed.
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    const gchar* uri = nullptr;
    while (g_variant_iter_next(uris, "&s", &uri)) std::printf("%s\n", uri);
    g_variant_iter_free(uris);
    // Stdout on a pipe is block-buffered, so without the flush a test waiting for the address
    // would not see it yet.
    std::fflush(stdout);
  }
  // ShowItems has no out arguments, so a null value stands for the empty reply; the caller would
  // otherwise wait until its time-out.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace

int main() {
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(k_interface, nullptr);
  // Static because GDBus keeps using the table for as long as the object is registered.
  static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
  // The first callback runs once the bus is connected and registers the object before the name is
  // requested, so a caller that finds the name also finds the object. The last one ends the
  // program with 1 if the name is lost or the bus can't be reached.
  g_bus_own_name(
      G_BUS_TYPE_SESSION, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
      +[](GDBusConnection* bus, const gchar*, gpointer data) {
        g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1",
                                          static_cast<GDBusNodeInfo*>(data)->interfaces[0], &vtable,
                                          nullptr, nullptr, nullptr);
      },
      +[](GDBusConnection*, const gchar*, gpointer) {
        std::printf("ready\n");
        std::fflush(stdout);
      },
      +[](GDBusConnection*, const gchar*, gpointer) { std::exit(1); }, info, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
