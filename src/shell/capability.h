#pragma once
// What the capability allows a page to do through the shell's plugins: the grant lookup, the
// path scopes on canonical paths, the opener's URL scope and the paths this run's dialogs and
// file drops handed out. Display-free.
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"

namespace quvo::shell {

// "plugin:<plugin>|<command>"; nullopt for any other name (a native command).
struct PluginCall {
  std::string plugin;
  std::string command;
  std::string operation() const { return plugin + "|" + command; }
};
std::optional<PluginCall> parse_plugin_command(std::string_view name);

// "<plugin>.<command> not allowed by ACL"
std::string acl_refusal(const PluginCall& call);

// Who calls: the window's label, and whether the page is the application's own.
struct CallSite {
  std::string_view window;
  bool local = true;
};

// Every grant of the operation that matches the call site; empty means refused.
std::vector<const config::Grant*> matching_grants(const config::Capability& capability,
                                                  std::string_view operation, const CallSite& site);

// Absolute and canonical: "." and ".." and every symbolic link resolved as far as the path
// exists (dangling links too, so a link can never lead a new file outside); the part that does
// not exist is normalised by text. nullopt for a relative path or a link loop.
std::optional<std::filesystem::path> canonical_path(const std::filesystem::path& path);

// Whether path lies in dir or below it, by whole components; both canonical.
bool is_within(const std::filesystem::path& path, const std::filesystem::path& dir);

// The directory a scope entry names, nullopt when it cannot be had here.
using BaseDirs = std::function<std::optional<std::filesystem::path>(config::PathBase)>;

// Whether a canonical path lies in the union of the scopes of these grants (and in none of
// their refused entries). Grants without a scope add nothing; no scope at all allows nothing.
bool path_in_scope(const std::vector<const config::Grant*>& grants,
                   const std::filesystem::path& canonical, const BaseDirs& dirs);

// The opener's scope: a well-formed absolute URL (no blanks or control characters) whose
// scheme, compared without case, matches an allowed pattern and no refused one.
bool url_in_scope(const config::UrlScope& scope, std::string_view url);

// The paths that this run's dialogs and file drops handed to the page, kept canonical.
class PathGrants {
 public:
  void allow_write(const std::filesystem::path& path);  // a save dialog's answer
  void allow_read(const std::filesystem::path& path);   // an open dialog's answer or a drop
  bool may_write(const std::filesystem::path& canonical) const;
  bool may_read(const std::filesystem::path& canonical) const;

 private:
  std::set<std::filesystem::path> write_, read_;
};

}  // namespace quvo::shell
