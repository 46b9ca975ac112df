// A GTK window holding one WebKitGTK web view with a small static page: what launching any
// web-view program costs at the least. It prints "interactive" once the page has loaded and
// answered a script, as the real program is timed to its first usable window, then idles
// until it is ended.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

constexpr const char* kPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>minimal</title>
<style>body{font:14px sans-serif;margin:0;display:flex;height:100vh}
nav{width:300px;border-right:1px solid #ccc;padding:8px}main{flex:1;padding:8px}</style></head>
<body><nav><button>Project</button><ul><li>Folder<ul><li>Request</li></ul></li></ul></nav>
<main><input value="https://example.test/" style="width:60%"><button>Send</button></main></body></html>)";

void on_script_done(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) {
    std::printf("interactive\n");
    std::fflush(stdout);
    g_object_unref(value);
  } else {
    std::fprintf(stderr, "minimal window: %s\n", error ? error->message : "script failed");
    g_clear_error(&error);
  }
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  constexpr const char* kCheck = "document.querySelectorAll('button').length";
  webkit_web_view_evaluate_javascript(view, kCheck, -1, nullptr, nullptr, nullptr, on_script_done,
                                      nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "minimal");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* view = webkit_web_view_new();
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
