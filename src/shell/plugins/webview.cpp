// webview: file drags over the window, from GTK's drag signals on the web view, as the page's
// "quvo://drag-drop" events with local paths. Dropped files become readable for this run.
#include <memory>
#include <utility>

#include "core/glib_ptr.h"
#include "shell/bridge.h"
#include "shell/plugins/plugins.h"

namespace quvo::shell::plugins {
namespace {

// deliver_drag is a free function without access to the plugin, so it finds the file state here.
// The weak pointer does not keep the state alive; once its owners are gone, drops still report
// their paths but grant nothing.
std::weak_ptr<FileState>& drop_state() {
  static std::weak_ptr<FileState> state;
  return state;
}

const char* step_name(DragStep step) {
  switch (step) {
    case DragStep::Enter:
      return "enter";
    case DragStep::Over:
      return "over";
    case DragStep::Drop:
      return "drop";
    case DragStep::Leave:
      return "leave";
  }
  return "leave";
}

// Per web view: where the drag is. GTK sends drag-leave just before drag-drop, so a leave is
// held for one turn of the loop and dropped when the drop follows.
struct DragTracker {
  Window* window = nullptr;
  std::vector<std::string> uris;
  // Set when Enter is delivered, not at the first motion, so Over and Leave cannot reach the page
  // ahead of Enter.
  bool entered = false;
  // True from the drop signal until its data arrives; it tells on_data which step to report.
  bool dropping = false;
  // Source id of the held leave, 0 when none is waiting.
  guint pending_leave = 0;
  int x = 0, y = 0;
};

// Receives the data asked for by both on_motion and on_drop. During a drop it reports Drop and
// clears both flags, so the next drag starts with Enter again; otherwise the first data of a drag
// reports Enter, and later data only refreshes the stored URIs and position.
void on_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData* data, guint, guint,
             gpointer self) {
  auto* t = static_cast<DragTracker*>(self);
  const core::GStrvPtr uris(gtk_selection_data_get_uris(data));
  std::vector<std::string> list;
  for (gchar** u = uris.get(); u && *u; ++u) list.emplace_back(*u);
  if (list.empty()) return;
  t->uris = list;
  t->x = x;
  t->y = y;
  if (t->dropping) {
    t->dropping = false;
    t->entered = false;
    deliver_drag(*t->window, DragStep::Drop, t->uris, x, y);
  } else if (!t->entered) {
    t->entered = true;
    deliver_drag(*t->window, DragStep::Enter, t->uris, x, y);
  }
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer self) {
  auto* t = static_cast<DragTracker*>(self);
  if (t->pending_leave) {
    g_source_remove(t->pending_leave);
    t->pending_leave = 0;
  }
  if (!t->entered) {
    // A motion signal carries a position but no URIs, so they are requested and Enter waits for
    // on_data. Motions before the data arrives ask again.
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
  } else if (x != t->x || y != t->y) {
    t->x = x;
    t->y = y;
    deliver_drag(*t->window, DragStep::Over, t->uris, x, y);
  }
  return FALSE;  // the web view still handles the drag for the page
}

void on_leave(GtkWidget*, GdkDragContext*, guint, gpointer self) {
  auto* t = static_cast<DragTracker*>(self);
  if (!t->entered || t->pending_leave) return;
  t->pending_leave = g_idle_add(
      +[](gpointer data) -> gboolean {
        auto* tracker = static_cast<DragTracker*>(data);
        // Returning G_SOURCE_REMOVE ends this source, so its id is cleared first; otherwise a
        // later motion or drop would try to remove a source that no longer exists.
        tracker->pending_leave = 0;
        if (tracker->dropping || !tracker->entered) return G_SOURCE_REMOVE;
        tracker->entered = false;
        deliver_drag(*tracker->window, DragStep::Leave, {}, tracker->x, tracker->y);
        return G_SOURCE_REMOVE;
      },
      t);
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                 gpointer self) {
  auto* t = static_cast<DragTracker*>(self);
  if (t->pending_leave) {
    g_source_remove(t->pending_leave);
    t->pending_leave = 0;
  }
  // Must be set before the data arrives, or on_data would take the answer for one to a motion
  // request and no Drop would be reported.
  t->dropping = true;
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
  return FALSE;
}

}  // namespace

void deliver_drag(Window& window, DragStep step, const std::vector<std::string>& uris, int x,
                  int y) {
  core::Json paths = core::Json::array();
  const auto state = drop_state().lock();
  for (const std::string& uri : uris) {
    const core::GCharPtr file(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
    if (!file) continue;  // only local files
    // Hovering files are reported by path but not made readable. The grant comes before the event
    // is emitted, so the page can read a file as soon as it hears of the drop.
    if (step == DragStep::Drop && state) state->grants.allow_read(file.get());
    paths.push_back(file.get());
  }
  window.bridge().emit(
      k_drag_drop_event,
      core::Json{{"type", step_name(step)}, {"paths", paths}, {"position", {{"x", x}, {"y", y}}}});
}

Plugin webview_plugin(std::shared_ptr<FileState> state) {
  drop_state() = state;
  Plugin p{"webview", {}, {}};
  p.on_window = [](Window& window) {
    auto* tracker = new DragTracker{&window, {}, false, false, 0, 0, 0};
    GtkWidget* view = GTK_WIDGET(window.web_view());
    g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), tracker);
    g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), tracker);
    g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), tracker);
    g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), tracker);
    // The view owns the tracker and frees it when it goes. A leave still waiting is removed first,
    // since its callback would use the deleted tracker.
    g_object_set_data_full(
        G_OBJECT(view), "quvo-drag-tracker", tracker, +[](gpointer data) {
          auto* t = static_cast<DragTracker*>(data);
          if (t->pending_leave) g_source_remove(t->pending_leave);
          delete t;
        });
  };
  return p;
}

}  // namespace quvo::shell::plugins
