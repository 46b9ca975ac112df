#pragma once
// Images for GTK from the bytes the configuration carries (the window icon, the about logo).
#include <gtk/gtk.h>

#include <span>

#include "core/glib_ptr.h"

namespace quvo::shell {

// The PNG decoded, or empty when there is none or it does not decode.
core::GObjectPtr<GdkPixbuf> pixbuf_from_png(std::span<const unsigned char> png);

}  // namespace quvo::shell
