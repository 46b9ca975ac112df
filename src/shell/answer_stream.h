#pragma once
// Large command answers handed to the page as a stream of the program's own scheme: the main
// thread keeps the answer (deflated, see answer_packing.h) and the page fetches it, instead of
// the main thread copying it into a script value and one message. Main thread only.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quvo::shell {

// Answers from this size on go by stream; smaller ones stay in the message reply.
inline constexpr std::size_t k_streamed_answer_bytes = 1024 * 1024;

// The path under the scheme's origin where kept answers are served; no interface file is there.
inline constexpr std::string_view k_answer_path = "/.answer/";

// The answers kept for the application's pages, each until its one fetch.
class KeptAnswers {
 public:
  // Keeps text for one fetch and gives its path (k_answer_path and an unguessable name). owner
  // groups the answers of one page, to drop them when the page goes away.
  std::string keep(const void* owner, std::string text);

  // The kept text of a request path, given once; nothing for any other path.
  std::optional<std::string> take(std::string_view request_path);

  // Drops the answers an owner kept that were never fetched.
  void drop(const void* owner);

 private:
  struct Kept {
    const void* owner = nullptr;
    std::string text;
  };
  std::map<std::string, Kept, std::less<>> answers_;
};

}  // namespace quvo::shell
