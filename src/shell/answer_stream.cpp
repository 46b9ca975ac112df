#include "shell/answer_stream.h"

#include <map>
#include <utility>

#include "shell/bridge_message.h"

namespace quvo::shell {
namespace {

struct KeptAnswer {
  const void* owner = nullptr;
  std::string text;
};

std::map<std::string, KeptAnswer, std::less<>>& kept() {
  static std::map<std::string, KeptAnswer, std::less<>> answers;
  return answers;
}

}  // namespace

std::string keep_answer(const void* owner, std::string text) {
  std::string name = new_bridge_token();
  std::string path = std::string(k_answer_path) + name;
  kept().insert_or_assign(std::move(name), KeptAnswer{owner, std::move(text)});
  return path;
}

std::optional<std::string> take_answer(std::string_view request_path) {
  if (request_path.substr(0, k_answer_path.size()) != k_answer_path) return std::nullopt;
  const auto it = kept().find(request_path.substr(k_answer_path.size()));
  if (it == kept().end()) return std::nullopt;
  std::string text = std::move(it->second.text);
  kept().erase(it);
  return text;
}

void drop_answers(const void* owner) {
  std::erase_if(kept(), [owner](const auto& entry) { return entry.second.owner == owner; });
}

}  // namespace quvo::shell
