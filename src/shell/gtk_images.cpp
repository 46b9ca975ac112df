#include "shell/gtk_images.h"

namespace quvo::shell {

core::GObjectPtr<GdkPixbuf> pixbuf_from_png(std::span<const unsigned char> png) {
  if (png.empty()) return {};
  const core::GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return {};
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr);
  // Closed in every case: a loader must be closed before it goes.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!written || !closed) return {};
  return core::ref_gobject(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

}  // namespace quvo::shell
