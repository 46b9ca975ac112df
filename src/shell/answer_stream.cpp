/*
 * Each answer waits in a map under its own fresh token until take moves it out and erases the
 * entry, so a second request for the same path finds nothing.
 */
#include "shell/answer_stream.h"

#include <utility>

#include "shell/bridge_message.h"

namespace quvo::shell {

std::string KeptAnswers::keep(const void* owner, std::string text) {
  std::string name = new_bridge_token();
  // Built before the next line moves name away.
  std::string path = std::string(k_answer_path) + name;
  answers_.insert_or_assign(std::move(name), Kept{owner, std::move(text)});
  return path;
}

std::optional<std::string> KeptAnswers::take(std::string_view request_path) {
  if (request_path.substr(0, k_answer_path.size()) != k_answer_path) return std::nullopt;
  // With the prefix cut off, "/.answer/abc" looks up "abc".
  const auto it = answers_.find(request_path.substr(k_answer_path.size()));
  if (it == answers_.end()) return std::nullopt;
  std::string text = std::move(it->second.text);
  answers_.erase(it);
  return text;
}

void KeptAnswers::drop(const void* owner) {
  std::erase_if(answers_, [owner](const auto& entry) { return entry.second.owner == owner; });
}

}  // namespace quvo::shell
