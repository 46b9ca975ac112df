#pragma once
// Owners of GLib, GObject and WebKit values: each holds one reference (or one allocation) and
// releases it exactly once, so no function ends with a row of unrefs and no early return
// leaks. Move-only, like std::unique_ptr; out() serves GLib's out-parameters (GError**).
#include <glib-object.h>
#include <glib.h>

#include <utility>

namespace quvo::core {

template <class T, auto Release>
class GPtr {
 public:
  GPtr() = default;
  // Takes over a reference the caller owns (a "transfer full" return).
  explicit GPtr(T* owned) : p_(owned) {}
  ~GPtr() { reset(); }
  GPtr(GPtr&& other) noexcept : p_(other.release()) {}
  GPtr& operator=(GPtr&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  GPtr(const GPtr&) = delete;
  GPtr& operator=(const GPtr&) = delete;

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Hands the reference to a "transfer full" parameter.
  T* release() { return std::exchange(p_, nullptr); }
  void reset(T* owned = nullptr) {
    if (T* old = std::exchange(p_, owned)) Release(old);
  }
  // For an out-parameter: drops what is held and lends the slot.
  T** out() {
    reset();
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

inline void release_gobject(gpointer object) { g_object_unref(object); }

template <class T>
using GObjectPtr = GPtr<T, &release_gobject>;

// A reference of our own to an object that someone else owns ("transfer none").
template <class T>
GObjectPtr<T> ref_gobject(T* object) {
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}
// A floating object (a new widget) made ours.
template <class T>
GObjectPtr<T> sink_gobject(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

using GCharPtr = GPtr<gchar, &g_free>;
using GStrvPtr = GPtr<gchar*, &g_strfreev>;
using GErrorPtr = GPtr<GError, &g_error_free>;
using GSListPtr = GPtr<GSList, &g_slist_free>;  // the cells only, not what they point to
using GBytesPtr = GPtr<GBytes, &g_bytes_unref>;
using GVariantPtr = GPtr<GVariant, &g_variant_unref>;
using GSourcePtr = GPtr<GSource, &g_source_unref>;
using GMainContextPtr = GPtr<GMainContext, &g_main_context_unref>;
using GMainLoopPtr = GPtr<GMainLoop, &g_main_loop_unref>;

// The message of an error that may be missing.
inline const char* error_message(const GErrorPtr& error, const char* fallback) {
  return error ? error->message : fallback;
}

}  // namespace quvo::core
