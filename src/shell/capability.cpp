/*
 * Decides whether a page's call may pass. A command name is split into plugin and command, the
 * capability is searched for grants that match the operation and call site, and the path or URL in
 * the call is then tested against scopes. Paths must go through canonical_path first, because the
 * scope and PathGrants checks compare the path as given and do not resolve it. Only PathGrants
 * keeps state between calls: the paths handed out earlier, read and write apart.
 */
#include "shell/capability.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <span>

#include "config/config_rules.h"

namespace quvo::shell {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view k_plugin_prefix = "plugin:";
constexpr int k_max_links = 40;

// readlink neither terminates the text nor reports truncation, so a result that fills the buffer
// counts as a failure; the longest target accepted is 4095 bytes.
std::optional<std::string> read_link(const fs::path& link) {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return std::nullopt;
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

// Puts the components before those still waiting, in their own order, so a link's target is walked
// before whatever followed the link. The root is dropped here; the caller handles absolute
// targets.
void push_front_components(std::deque<std::string>& rest, const fs::path& path) {
  std::vector<std::string> parts;
  for (const auto& part : path.relative_path()) parts.push_back(part.string());
  rest.insert(rest.begin(), parts.begin(), parts.end());
}

bool any_within(std::span<const config::PathBase> bases, const fs::path& path,
                const BaseDirs& dirs) {
  return std::any_of(bases.begin(), bases.end(), [&](config::PathBase base) {
    const auto dir = dirs(base);
    if (!dir) return false;
    // The base is resolved too, since a base reached through a link would otherwise never match a
    // resolved path.
    const auto canonical = canonical_path(*dir);
    return canonical && is_within(path, *canonical);
  });
}

}  // namespace

std::optional<PluginCall> parse_plugin_command(std::string_view name) {
  if (name.substr(0, k_plugin_prefix.size()) != k_plugin_prefix) return std::nullopt;
  name.remove_prefix(k_plugin_prefix.size());
  // Only the first bar splits: "plugin:a|b|c" gives plugin "a" and command "b|c". An empty half is
  // refused.
  const std::size_t bar = name.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == name.size()) return std::nullopt;
  return PluginCall{std::string(name.substr(0, bar)), std::string(name.substr(bar + 1))};
}

std::string acl_refusal(const PluginCall& call) {
  return call.plugin + "." + call.command + " not allowed by ACL";
}

// The pointers refer into capability.grants, so the capability must outlive the result and its
// grants must not be moved meanwhile.
std::vector<const config::Grant*> matching_grants(const config::Capability& capability,
                                                  std::string_view operation,
                                                  const CallSite& site) {
  std::vector<const config::Grant*> out;
  if (!site.local && capability.local) return out;
  const bool window_ok = std::any_of(capability.windows.begin(), capability.windows.end(),
                                     [&](std::string_view pattern) {
                                       return config::window_pattern_matches(pattern, site.window);
                                     });
  if (!window_ok) return out;
  for (const config::Grant& grant : capability.grants) {
    if (grant.operation != operation) continue;
    // A grant carries its own window pattern, which must match in addition to one of the
    // capability's.
    if (!config::window_pattern_matches(grant.window, site.window)) continue;
    if (grant.local && !site.local) continue;
    out.push_back(&grant);
  }
  return out;
}

// Walks the components one at a time, with done holding the resolved part. For /a/link/../x where
// link points to /b/c, the link restarts the walk at the root with b, c, .., x and gives /b/x;
// dropping ".." by text would give /a/x.
std::optional<fs::path> canonical_path(const fs::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  std::deque<std::string> rest;
  push_front_components(rest, path);
  fs::path done = "/";
  int links = 0;
  while (!rest.empty()) {
    const std::string part = std::move(rest.front());
    rest.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // The parent of "/" is "/", so surplus ".." components stay at the root.
      done = done.parent_path();
      continue;
    }
    const fs::path next = done / part;
    struct stat st {};
    if (::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // Counted over the whole walk, so a loop ends at the 41st link.
      if (++links > k_max_links) return std::nullopt;
      const auto target = read_link(next);
      if (!target) return std::nullopt;
      const fs::path target_path(*target);
      push_front_components(rest, target_path);
      // For a relative target done stays as it is: it still names the directory holding the link.
      if (target_path.is_absolute()) done = "/";
      continue;
    }
    done = next;  // an existing entry, or the first part that does not exist yet
  }
  return done;
}

// Comparing components keeps /data/application out of /data/app, which a text prefix would let in.
// A directory lies within itself.
bool is_within(const fs::path& path, const fs::path& dir) {
  auto p = path.begin();
  for (auto d = dir.begin(); d != dir.end(); ++d, ++p) {
    if (d->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *d) return false;
  }
  return true;
}

bool path_in_scope(const std::vector<const config::Grant*>& grants, const fs::path& canonical,
                   const BaseDirs& dirs) {
  bool allowed = false;
  for (const config::Grant* grant : grants) {
    if (!grant->scope) continue;
    // A refusal wins over an allowance from any grant, whatever their order.
    if (any_within(grant->scope->deny, canonical, dirs)) return false;
    allowed = allowed || any_within(grant->scope->allow, canonical, dirs);
  }
  return allowed;
}

bool url_in_scope(const config::UrlScope& scope, std::string_view url) {
  if (std::any_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
      }))
    return false;
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(url[0])))
    return false;
  std::string normalised(url);
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(normalised[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    normalised[i] = static_cast<char>(std::tolower(c));
  }
  std::string_view rest = std::string_view(normalised).substr(colon + 1);
  if (rest.empty()) return false;
  if (rest.substr(0, 2) == "//" && (rest.size() == 2 || rest[2] == '/')) return false;  // no host
  auto matches = [&](std::string_view pattern) {
    return config::window_pattern_matches(pattern, normalised);
  };
  return std::any_of(scope.allow.begin(), scope.allow.end(), matches) &&
         std::none_of(scope.deny.begin(), scope.deny.end(), matches);
}

void PathGrants::allow_write(const fs::path& path) {
  // A path that cannot be made canonical is dropped without notice.
  if (auto c = canonical_path(path)) write_.insert(*c);
}

void PathGrants::allow_read(const fs::path& path) {
  if (auto c = canonical_path(path)) read_.insert(*c);
}

// Looks for the exact path: granting a directory grants nothing below it, and a read grant gives
// no write.
bool PathGrants::may_write(const fs::path& canonical) const { return write_.count(canonical) > 0; }

bool PathGrants::may_read(const fs::path& canonical) const { return read_.count(canonical) > 0; }

}  // namespace quvo::shell
