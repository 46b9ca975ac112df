/*
 * Carries out the desktop's side of the shell with GTK: file choosers, message boxes and opening
 * URIs, bundled by gtk_desktop into one Desktop value. The two dialogs return as soon as they are
 * shown, and their answer comes later through done, called from the "response" signal. Each
 * therefore moves done to the heap and leaves it to the signal connection to delete. The two
 * openers report nothing to their caller; a failure is only printed to stderr.
 */
#include "shell/desktop.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "core/glib_ptr.h"
#include "shell/shell.h"

namespace quvo::shell {
namespace fs = std::filesystem;
namespace {

// Entries that are not objects and extensions that are not strings are skipped. An extension "png"
// becomes the pattern "*.png".
void add_filters(GtkFileChooser* chooser, const core::Json& filters) {
  for (const core::Json& f : filters) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.value("name", std::string()).c_str());
    const auto extensions = f.find("extensions");
    if (extensions != f.end() && extensions->is_array()) {
      for (const core::Json& e : *extensions) {
        if (e.is_string())
          gtk_file_filter_add_pattern(filter, ("*." + e.get<std::string>()).c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

// Shows a file chooser; done gets the chosen paths (none when dismissed).
void choose_files(Window& window, const FileDialog& options,
                  std::function<void(std::vector<std::string>)> done) {
  const bool save = options.save;
  const bool directory = options.directory;
  const bool multiple = options.multiple;
  const std::string& title = options.title;
  GtkFileChooserNative* native = gtk_file_chooser_native_new(
      title.empty() ? (save ? "Save File" : "Open File") : title.c_str(), window.gtk_window(),
      save ? GTK_FILE_CHOOSER_ACTION_SAVE
           : (directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN),
      nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  // Multiple selection is turned off when saving, whatever the options ask, since GTK does not
  // support it in save mode.
  gtk_file_chooser_set_select_multiple(chooser, !save && multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, options.filters);
  const std::string& default_path = options.default_path;
  if (!default_path.empty()) {
    const fs::path p(default_path);
    // For /home/u/a.txt the folder becomes /home/u, and when saving the name field gets a.txt. A
    // relative default can only supply the name.
    if (p.is_absolute() && p.has_parent_path())
      gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
    if (save && p.has_filename()) gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
  }
  using Done = std::function<void(std::vector<std::string>)>;
  // The heap copy of done lives as long as the handler: the closure's destroy callback deletes it
  // when the chooser is finalised, after the answer has been delivered.
  g_signal_connect_data(
      native, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
        // Stays empty unless the user accepts, yet done is still called, so a dismissed dialog
        // also gets an answer.
        std::vector<std::string> paths;
        if (response == GTK_RESPONSE_ACCEPT) {
          // The list cells go with their owner, each name with its own.
          const core::GSListPtr files(gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog)));
          for (GSList* f = files.get(); f; f = f->next)
            paths.emplace_back(core::GCharPtr(static_cast<gchar*>(f->data)).get());
        }
        // The dialog's own reference, taken when it was shown, goes once it has answered.
        const core::GObjectPtr<GtkNativeDialog> owned(dialog);
        (*static_cast<Done*>(data))(std::move(paths));
      }),
      new Done(std::move(done)), [](gpointer data, GClosure*) { delete static_cast<Done*>(data); },
      GConnectFlags{});
  // Does not wait. The reference from gtk_file_chooser_native_new keeps the chooser alive until
  // the response handler drops it.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

// done gets whether OK or Yes was chosen.
void message_box(Window& window, const MessageBox& options, std::function<void(bool)> done) {
  const std::string& kind = options.kind;
  const std::string& buttons = options.buttons;
  // An unknown kind falls back to an information box, and unknown buttons to a single OK.
  const GtkMessageType type = kind == "warning" ? GTK_MESSAGE_WARNING
                              : kind == "error" ? GTK_MESSAGE_ERROR
                                                : GTK_MESSAGE_INFO;
  const GtkButtonsType set = buttons == "YesNo"      ? GTK_BUTTONS_YES_NO
                             : buttons == "OkCancel" ? GTK_BUTTONS_OK_CANCEL
                                                     : GTK_BUTTONS_OK;
  // The message goes through "%s" so that percent signs in it are shown and not read as format
  // directives.
  GtkWidget* dialog = gtk_message_dialog_new(window.gtk_window(), GTK_DIALOG_MODAL, type, set, "%s",
                                             options.message.c_str());
  const std::string& title = options.title;
  if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  using Done = std::function<void(bool)>;
  // Closing the box without choosing a button also gives a response, which done receives as false.
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        (*static_cast<Done*>(data))(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
        // GTK does not destroy the dialog on a response; this removes it and, with the handler,
        // the heap copy of done. It comes after the call because done lives in that copy.
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      new Done(std::move(done)), [](gpointer data, GClosure*) { delete static_cast<Done*>(data); },
      GConnectFlags{});
  gtk_widget_show_all(dialog);
}

// The parent may be null, in which case the URI is opened without a window to relate it to.
void open_uri(Window* parent, const std::string& uri) {
  core::GErrorPtr error;
  if (!gtk_show_uri_on_window(parent ? parent->gtk_window() : nullptr, uri.c_str(),
                              GDK_CURRENT_TIME, error.out()))
    std::fprintf(stderr, "quvo: cannot open %s: %s\n", uri.c_str(),
                 core::error_message(error, "unknown error"));
}

// Goes straight to the default application for the URI, with no parent window and no launch
// context.
void launch_file(const std::string& uri) {
  core::GErrorPtr error;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, error.out()))
    std::fprintf(stderr, "quvo: cannot open %s: %s\n", uri.c_str(),
                 core::error_message(error, "unknown error"));
}

}  // namespace

// The functions are passed by position, so their order must follow what Desktop expects.
Desktop gtk_desktop() { return Desktop{choose_files, message_box, open_uri, launch_file}; }

}  // namespace quvo::shell
